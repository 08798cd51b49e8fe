#pragma once
// The structure view's result scaling, chart sheet and view settings
// through this area's dialogs.
void ResultsInstallViewDialogs();
