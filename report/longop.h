#pragma once
// Progress of a long operation in the main window: the message in the status
// bar, the wait cursor, and a progress bar right of the message.
#include "afx/afx.h"

class CProgressCtrl;

class CLongOperation : public CObject {
public:
    // The message is the report library's string nID.
    explicit CLongOperation(UINT nID, BOOL bStart = FALSE);
    ~CLongOperation() override;

    void Start();
    void End();
    // Percent 0-100; a negative one only starts the display.
    void SetPos(int nPercent);
    BOOL CreateProgressBar();

    // Where the bar goes in a pane: right of the message text (and two
    // average characters), at most 200 pixels wide; FALSE when less than 20
    // pixels are left.
    static BOOL PlaceBar(RECT& rcPane, int nTextWidth, int nAveCharWidth);

    BOOL IsRunning() const { return m_bRunning; }
    CProgressCtrl* GetBar() const { return m_pBar; }
    const CString& GetMessage() const { return m_strMessage; }

private:
    CString m_strMessage;
    bool m_bRunning = false;
    CProgressCtrl* m_pBar = nullptr;
};
