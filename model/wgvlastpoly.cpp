/*
 * Keeps, draws and cuts loads given as a curve of points along a beam. Each load owns its curve,
 * so a split builds two new curves and gives each to a new load. SplitOnto does the cutting for
 * all variants and calls the virtual MakePart to obtain a part of the right class. Points are
 * handled in beam coordinates, with x counted from the beam start.
 */
#include "model/wgvlastpoly.h"

#include "curves/wkxy.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"

#include <cmath>
#include <vector>

IMPLEMENT_SERIAL(CWgvPolyLast, CWgvBalkenLast, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CWgvPolyLastFromFile, CWgvPolyLast, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CWgvPolyLastFromConnection, CWgvPolyLast, VERSIONABLE_SCHEMA | 6)

namespace {

struct XY {
    double x, y;
};

// Copies the points in list order; a missing curve yields an empty list, so callers need no null
// check.
std::vector<XY> PointsOf(WkXY* curve)
{
    std::vector<XY> pts;
    if (!curve)
        return pts;
    for (WkXYPoint* p = curve->First(); p; p = p->Next())
        pts.push_back({p->GetX(), p->GetY()});
    return pts;
}

} // namespace

// The member has no initializer in the class, and the destructor deletes it, so it must be set
// here.
CWgvPolyLast::CWgvPolyLast() : m_pCurve(nullptr) {}

CWgvPolyLast::CWgvPolyLast(const CString& label, double angle, WkXY* curve)
    : CWgvBalkenLast(label, angle), m_pCurve(curve)
{
}

CWgvPolyLast::~CWgvPolyLast() { delete m_pCurve; }

void CWgvPolyLast::SetCurve(WkXY* curve)
{
    // Setting the curve already held must do nothing; otherwise it would be deleted and then kept
    // as a dangling pointer.
    if (curve == m_pCurve)
        return;
    delete m_pCurve;
    m_pCurve = curve;
}

int CWgvPolyLast::Draw(COutputModel* model, UINT)
{
    CWgvBeamFrame fr;
    if (!model || !GetFrame(m_pBeam, fr))
        return 0;
    const double c = std::cos(fr.beta), s = std::sin(fr.beta);
    model->MoveTo(fr.sx, fr.sy);
    // Turns beam coordinates by the beam's inclination and shifts them to its start. On a beam at
    // 90 degrees the point (1, 2) lands at (sx - 2, sy + 1). Values are drawn unscaled.
    for (const XY& p : PointsOf(m_pCurve))
        model->LineTo(fr.sx + p.x * c - p.y * s, fr.sy + p.x * s + p.y * c);
    model->LineTo(fr.ex, fr.ey);
    return 1;
}

CWgvPolyLast* CWgvPolyLast::MakePart(WkXY* curve) const
{
    return new CWgvPolyLast(m_strLabel, m_dAngle, curve);
}

void CWgvPolyLast::SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2, CWgvLoadPicture* picture,
                             CObList& made)
{
    CWgvBeamFrame old, fr1;
    if (!picture || !GetFrame(oldBeam, old) || !GetFrame(beam1, fr1))
        return;
    const double cut = fr1.L;
    const double tol = m_pCurve ? m_pCurve->GetTolerance() : WkXY::DefaultTolerance;
    // The drawn load runs from 0 at the start through the points to 0 at the
    // end; the value at the cut lies on that line.
    std::vector<XY> line{{0.0, 0.0}};
    for (const XY& p : PointsOf(m_pCurve))
        line.push_back(p);
    line.push_back({old.L, 0.0});

    // Without a curve both stay null, and the parts are created without one too.
    WkXY* first = m_pCurve ? new WkXY(m_pCurve->GetName(), tol) : nullptr;
    WkXY* second = m_pCurve ? new WkXY(m_pCurve->GetName(), tol) : nullptr;
    if (m_pCurve) {
        const std::vector<XY> pts = PointsOf(m_pCurve);
        bool haveLeft = false, haveRight = false;
        double right = 0.0;
        for (const XY& p : pts) {
            // Points within the tolerance of the cut belong to neither side and go to the last
            // branch. Points beyond it are shifted so that x starts at 0 on the second beam.
            if (p.x < cut - tol) {
                first->put(p.x, p.y);
            } else if (p.x > cut + tol) {
                second->put(p.x - cut, p.y);
            } else {
                // At the cut: a jump gives its left value to the first part
                // and its right value to the second.
                if (!haveLeft)
                    first->put(cut, p.y);
                // With several points at the cut the first one stays the left value, while right
                // is overwritten until the last one.
                haveLeft = true;
                haveRight = true;
                right = p.y;
            }
        }
        if (haveRight) {
            second->put(0.0, right);
        } else if (!pts.empty()) {
            // No point sits on the cut, so its value is interpolated, also in the end pieces that
            // fall to 0. With a point (4, 8) on a length of 10 and a cut at 7 it is 8 - 8 * 3 / 6
            // = 4. A curve without points is skipped and gives empty parts.
            for (size_t i = 0; i + 1 < line.size(); ++i) {
                const XY& a = line[i];
                const XY& b = line[i + 1];
                if (a.x <= cut && cut <= b.x) {
                    // A step without width in x has no slope, so its first value is used.
                    const double v = b.x - a.x > 0.0 ? a.y + (b.y - a.y) * (cut - a.x) / (b.x - a.x) : a.y;
                    first->put(cut, v);
                    second->put(0.0, v);
                    break;
                }
            }
        }
    }
    CWgvPolyLast* part1 = MakePart(first);
    part1->CopyStateFrom(*this);
    made.AddTail(part1);
    picture->AddBeamLoad(beam1, part1);
    if (!beam2) {
        // No part takes over the second curve here, so it has to be freed.
        delete second;
        return;
    }
    CWgvPolyLast* part2 = MakePart(second);
    part2->CopyStateFrom(*this);
    made.AddTail(part2);
    picture->AddBeamLoad(beam2, part2);
}

CWgvPolyLastFromFile::CWgvPolyLastFromFile(const CString& label, double angle, const CString& fileName)
    : CWgvPolyLast(label, angle, nullptr), m_strFileName(fileName)
{
}

CWgvPolyLast* CWgvPolyLastFromFile::MakePart(WkXY* curve) const
{
    // The part keeps the file name but receives the cut curve, not the whole one.
    auto* part = new CWgvPolyLastFromFile(m_strLabel, m_dAngle, m_strFileName);
    part->SetCurve(curve);
    return part;
}

CWgvPolyLastFromConnection::CWgvPolyLastFromConnection(const CString& label, double angle,
                                                       const CString& connection)
    : CWgvPolyLast(label, angle, nullptr), m_strConnection(connection)
{
}

CWgvPolyLast* CWgvPolyLastFromConnection::MakePart(WkXY* curve) const
{
    auto* part = new CWgvPolyLastFromConnection(m_strLabel, m_dAngle, m_strConnection);
    part->SetCurve(curve);
    return part;
}
