#pragma once
// Checks the point and triangle dialogs make before they take a position.

constexpr const char* kXiMessage = "Wert von Xi muß zwischen 0 und 1 liegen!";
constexpr const char* kDistanceMessage = "Der Abstand muß zwischen 0 und der Balkenlänge liegen!";
constexpr const char* kCountMessage = "Die Anzahl der Lasten muß mindestens 1 sein!";
constexpr const char* kHeightMessage = "Die Balkenhöhe muß größer als 0 sein!";

inline bool XiOnBeam(double xi) { return xi >= 0.0 && xi <= 1.0; }
// length 0: the beam is not known, so only the start bounds the distance.
inline bool DistanceOnBeam(double a, double length) { return a >= 0.0 && (length <= 0.0 || a <= length); }
