/*
 * Gives callers and draw methods a shared set of numbers for choosing what to draw, as when
 * CBauteil::DrawBeams passes ID_DRAW_SYSTEMLINES on to its beams. As the view's commands use the
 * same values, renumbering has to be done on both sides.
 */
#pragma once
// Drawing and text ids of the model objects; the same numbers are the
// structure view's command ids.
#include "afx/types.h"

constexpr UINT ID_DRAW_M = 34850;
constexpr UINT ID_DRAW_Q = 34851;
constexpr UINT ID_DRAW_N = 34852;
constexpr UINT ID_DRAW_U = 34853;
constexpr UINT ID_DRAW_W = 34854;
constexpr UINT ID_DRAW_UW = 34855;
constexpr UINT ID_DRAW_SUPPORTFORCES = 34856;
constexpr UINT ID_DRAW_SYSTEMLINES = 34857;
constexpr UINT ID_DRAW_NODES = 34858;
constexpr UINT ID_DRAW_DIMENSIONS = 34859;
// The values have gaps, here after 34859, so code must not count through them as one unbroken
// range.
constexpr UINT ID_DRAW_NUMBERS = 34861;
constexpr UINT ID_DRAW_OLDLOADS = 34863;
constexpr UINT ID_VIEW_CURRENTBEAM = 34864;
constexpr UINT ID_DRAW_LOWERSIDE = 34866;
constexpr UINT ID_DRAW_NOTHING = 34867;
constexpr UINT ID_DRAW_SUPPORTS = 34871;
constexpr UINT ID_DRAW_FIRST_EXTRA = 34872;
constexpr UINT ID_DRAW_LAST_EXTRA = 34879;
constexpr UINT ID_REACTION_H = 34883;
constexpr UINT ID_REACTION_V = 34884;
constexpr UINT ID_REACTION_M = 34885;
constexpr UINT ID_TEXT_INFO = 39013;
constexpr UINT ID_TEXT_TIP = 39018;
constexpr UINT ID_VIEW_WHOLESYSTEM = 32796;

constexpr int ID_SUPPORT_HMOVABLE = 32813;
constexpr int ID_SUPPORT_VMOVABLE = 32814;
constexpr int ID_SUPPORT_FIXED = 32815;
constexpr int ID_SUPPORT_CLAMPED = 32816;
constexpr int ID_SUPPORT_SPRING = 32817;
