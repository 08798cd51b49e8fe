#pragma once
// The structure view's properties of a beam and of a component through this
// area's sheets.
void BeamsConnectView();
