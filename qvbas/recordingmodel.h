#pragma once
// A drawing model for tests: writes down every call a caller makes, with its
// model arguments, e.g. "MoveTo(1.5,-2)", "SelectPen(0,1,#ff0000)",
// "TextOut(1,2,3,900,\"7\")", and draws on its context like COutputDevice
// (a context of its own, without pixels, when none is given), so that pick
// regions come out as in the program. Calls the model makes inside its own
// operations (the lines of a rectangle, ...) are not written down.
#include "qvbas/outputmodel.h"

#include <memory>
#include <string>
#include <vector>

class CRecordingModel : public COutputDevice {
public:
    explicit CRecordingModel(double factor, CDC* dc = nullptr);
    ~CRecordingModel() override;

    const std::vector<std::string>& GetCalls() const { return m_calls; }
    std::vector<std::string> GetCalls(const char* prefix) const;
    void ClearCalls() { m_calls.clear(); }

    CFont* SelectObject(CFont* font) override;
    CBrush* SelectObject(CBrush* brush) override;
    CPen* SelectObject(CPen* pen) override;
    CPoint GetWindowOrg() override;
    CPoint SetWindowOrg(POINT p) override;
    CPoint SetWindowOrg(double x, double y) override;
    CPoint SetWindowOrg(int x, int y) override;
    int SetMapMode(int mode) override;
    void DPtoLP(POINT* points, int count) override;
    CPoint GetCurrentPosition() override;
    CPoint MoveTo(POINT p) override;
    CPoint MoveTo(double x, double y) override;
    BOOL LineTo(double x, double y) override;
    BOOL Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) override;
    BOOL Polyline(POINT* points, int count) override;
    BOOL Rectangle(double x1, double y1, double x2, double y2) override;
    BOOL Rectangle(RECT* rect) override;
    void FillRect(RECT* rect, CBrush* brush) override;
    BOOL Ellipse(RECT* rect) override;
    BOOL Ellipse(double x1, double y1, double x2, double y2) override;
    BOOL Polygon(POINT* points, int count) override;
    BOOL TextOut(double x, double y, double size, int escapement, const CString& text) override;
    BOOL TextOut(double x, double y, const CString& text) override;
    BOOL TextOut(double x, double y, const char* text, int count) override;
    UINT SetTextAlign(UINT flags) override;
    BOOL Circle(double x, double y, double diameter) override;
    void Mass2Points(double x1, double y1, double x2, double y2, double offset, int textHeight) override;
    void SetMass(double x, double y, double length, double angle, double offset, int textHeight) override;
    BOOL FilledRectangle(double x1, double y1, double x2, double y2) override;
    CPoint OffsetWindowOrg(double dx, double dy) override;
    CDC* GetDC() override;
    BOOL TextOut(double x, double y, int height, int escapement, const CString& text) override;

private:
    // Writes the call when it comes from outside; the guard marks the depth.
    struct Guard {
        explicit Guard(CRecordingModel& m) : model(m) { ++model.m_depth; }
        ~Guard() { --model.m_depth; }
        CRecordingModel& model;
    };
    void Log(const std::string& call);

    std::unique_ptr<CDC> m_ownDC;
    std::vector<std::string> m_calls;
    int m_depth = 0;
};
