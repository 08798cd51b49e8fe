#pragma once
// The structure view's resources: its context menus (209, 205) and strings.
void WgvRegisterViewResources();
