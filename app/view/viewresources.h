#pragma once
// The structure view's resources: its context menus (209, 205) and strings.
#include "ui/resources.h"

class CMenu;

void WgvRegisterViewResources();
// Moves popup n of the menu bar to the end of target, under its name.
bool WgvMovePopup(CMenu& bar, int n, CMenu& target);
// Appends the popups of the bar template to target.
void WgvAppendPopups(CMenu& target, const std::vector<MenuTemplateItem>& popups);
