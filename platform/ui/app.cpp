// The application object and the program's main window.
#include "ui/dialog.h"

CWnd* AfxGetMainWndFallback();

CWnd* AfxGetMainWnd() { return AfxGetMainWndFallback(); }
