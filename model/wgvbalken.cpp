/*
 * Implements a straight beam: cached geometry, node attachment, numbered load containers, drawing
 * and texts. UpdateGeometry copies the node numbers and derives length and angle from the two
 * nodes; point conversion, hit testing, drawing and texts work from these cached values, so it has
 * to run again after a node is moved. The beam gives up its hold on the nodes in Detach, not in
 * its destructor. Load containers belong to the beam, which makes one per number on first use and
 * releases them when it is destroyed.
 */
#include "model/wgvbalken.h"

#include "model/lastfall.h"
#include "model/loadpicture.h"
#include "model/wgvlast.h"
#include "model/wgvvertex.h"
#include "qvbas/outputmodel.h"

#include <cmath>

// VERSIONABLE_SCHEMA lets records stored under another schema reach Serialize instead of being
// refused by the archive, so Serialize has to branch on the schema it finds.
IMPLEMENT_SERIAL(CWgvBalken, CWgvObject, VERSIONABLE_SCHEMA | 6)

namespace {
constexpr double kPi = 3.141592653589793;
}

// The section defaults are in cm² (A) and cm⁴ (Iy, Iz); the calculation converts them to metres
// when it sends the beam.
CWgvBalken::CWgvBalken()
    : m_nStartNumber(0), m_nEndNumber(0), m_nNumber(0), m_nLoadCase(0), m_pStart(nullptr), m_pEnd(nullptr),
      m_dL(0.0), m_dAngle(0.0), m_dDx(0.0), m_dDy(0.0), m_dA(60.0), m_dIy(40000.0), m_dIz(20000.0),
      m_dE(210000.0), m_dAlphaT(0.00001), m_nHingeA(0), m_nHingeB(0), m_nSolverIndex(0)
{
}

// The delegated constructor sets the defaults first. With a null node UpdateGeometry returns
// early, and length, angle and stored node numbers stay 0.
CWgvBalken::CWgvBalken(CWgvVertex* start, CWgvVertex* end, int number) : CWgvBalken()
{
    m_pStart = start;
    m_pEnd = end;
    m_nNumber = number;
    UpdateGeometry();
}

// Gives back the one reference AddLoad took on each container. The nodes are not released here, so
// a beam that holds references on them needs Detach first.
CWgvBalken::~CWgvBalken()
{
    while (!m_containers.IsEmpty())
        ReleaseAndDelete(m_containers.RemoveHead());
}

void CWgvBalken::Detach()
{
    CWgvVertex* start = m_pStart;
    CWgvVertex* end = m_pEnd;
    // Cleared before the releases, so the beam no longer points at a node that has lost its
    // holder, and a second Detach releases nothing.
    m_pStart = m_pEnd = nullptr;
    // The system deletes nodes that no beam uses; here they only lose a holder.
    if (start)
        start->Release();
    if (end)
        end->Release();
}

BOOL CWgvBalken::AttachVertices(CWgvVertex* start, CWgvVertex* end)
{
    if (!start || !end || m_pStart || m_pEnd)
        return FALSE;
    // The stored numbers are what a beam knows of its nodes before it has pointers. They must be
    // compared before UpdateGeometry, which overwrites them with the numbers of the nodes
    // attached.
    if (start->GetNumber() != m_nStartNumber || end->GetNumber() != m_nEndNumber)
        return FALSE;
    m_pStart = start;
    m_pEnd = end;
    UpdateGeometry();
    return TRUE;
}

void CWgvBalken::SetVertices(CWgvVertex* start, CWgvVertex* end)
{
    m_pStart = start;
    m_pEnd = end;
    UpdateGeometry();
}

void CWgvBalken::CopySectionFrom(const CWgvBalken& other)
{
    m_dA = other.m_dA;
    m_dIy = other.m_dIy;
    m_dIz = other.m_dIz;
    m_dE = other.m_dE;
    m_dAlphaT = other.m_dAlphaT;
}

// Turns the beam into one whose bending stiffness is carried by E alone: with Iy set to 1, E times
// Iy equals E. A sum below 0.0001 is replaced by 0.1, so the stiffness stays positive: E = 5 with
// d = -8 gives -3, hence 0.1.
void CWgvBalken::AddBendingStiffness(double d)
{
    m_dE += d;
    if (m_dE < 0.0001)
        m_dE = 0.1;
    m_dIy = 1.0;
}

// The same scheme for axial stiffness, with A set to 1 so that E times A equals E. Both methods
// change the one E, so each also affects the other stiffness.
void CWgvBalken::AddAxialStiffness(double d)
{
    m_dE += d;
    if (m_dE < 0.0001)
        m_dE = 0.1;
    m_dA = 1.0;
}

void CWgvBalken::UpdateGeometry()
{
    if (!m_pStart || !m_pEnd)
        return;
    m_nStartNumber = m_pStart->GetNumber();
    m_nEndNumber = m_pEnd->GetNumber();
    m_dDx = m_pEnd->GetX() - m_pStart->GetX();
    m_dDy = m_pEnd->GetY() - m_pStart->GetY();
    m_dL = std::sqrt(m_dDx * m_dDx + m_dDy * m_dDy);
    // atan covers just the right half plane, so the branches bring the angle into the range from 0
    // to 2 pi. For dx = 3, dy = -3 it gives -45 degrees, stored as 315; for dx = -1, dy = -1 it
    // gives 45, stored as 225.
    if (m_dDx > 1e-12) {
        m_dAngle = std::atan(m_dDy / m_dDx);
        if (m_dDy < 0.0)
            m_dAngle += 2.0 * kPi;
    } else if (m_dDx < -1e-12) {
        m_dAngle = std::atan(m_dDy / m_dDx) + kPi;
    } else {
        // A vertical beam would divide by zero above. Two nodes at the same place also end here,
        // with length 0 and an angle of 270 degrees.
        m_dAngle = m_dDy > 0.0 ? kPi / 2.0 : 3.0 * kPi / 2.0;
    }
}

BOOL CWgvBalken::HitTestLine(double x, double y) const
{
    if (!m_pStart || !m_pEnd)
        return FALSE;
    const double xs = m_pStart->GetX(), ys = m_pStart->GetY();
    const double xe = m_pEnd->GetX(), ye = m_pEnd->GetY();
    const double xmin = std::fmin(xs, xe), xmax = std::fmax(xs, xe);
    const double ymin = std::fmin(ys, ye), ymax = std::fmax(ys, ye);
    const double a = m_dAngle;
    // Near the vertical the tangent grows without bound, so the horizontal distance is tested
    // instead. The tolerance of 0.2 applies across the beam, not beyond its ends.
    if (std::fabs(a - kPi / 2.0) < 0.01 || std::fabs(a - 3.0 * kPi / 2.0) < 0.01)
        return std::fabs(xmin - x) <= 0.2 && ymin <= y && y <= ymax;
    // A horizontal beam has a bounding box of almost no height, which the general test below would
    // demand y to lie in; here y may be off by 0.2.
    if (a < 0.01 || std::fabs(a - kPi) < 0.01)
        return std::fabs(ymin - y) <= 0.2 && xmin <= x && x <= xmax;
    const double t = std::tan(a);
    // Vertical gap to the line, reduced to the perpendicular distance. For a beam from (0, 0) to
    // (4, 4) and the point (2, 2.2), the gap 0.2 divided by the root of 2 gives 0.14, a hit.
    const double d = std::fabs((ys + (x - xs) * t - y) / std::sqrt(t * t + 1.0));
    return d <= 0.2 && xmin <= x && x <= xmax && ymin <= y && y <= ymax;
}

// xi is relative to the length, 0 at the start node and 1 at the end node, and is not clamped.
// Without a start node the origin stands in for it.
void CWgvBalken::PointAt(double xi, double& x, double& y) const
{
    const double xs = m_pStart ? m_pStart->GetX() : 0.0;
    const double ys = m_pStart ? m_pStart->GetY() : 0.0;
    x = xs + m_dL * xi * std::cos(m_dAngle);
    y = ys + m_dL * xi * std::sin(m_dAngle);
}

double CWgvBalken::LocalX(double x, double y) const
{
    const double xs = m_pStart ? m_pStart->GetX() : 0.0;
    const double ys = m_pStart ? m_pStart->GetY() : 0.0;
    // Projects the point onto the beam's axis, so a point beside the beam gets the position of its
    // foot. The result is a length and may be negative or exceed the beam's length.
    return std::cos(m_dAngle) * (x - xs) + std::sin(m_dAngle) * (y - ys);
}

void CWgvBalken::SetLoadCaseNumber(int number)
{
    m_nLoadCase = number;
    if (m_pStart)
        m_pStart->SetLoadCaseNumber(number);
    if (m_pEnd)
        m_pEnd->SetLoadCaseNumber(number);
}

CWgvLastfall* CWgvBalken::FindLoadContainer(int number) const
{
    for (POSITION pos = m_containers.GetHeadPosition(); pos;) {
        CWgvLastfall* c = m_containers.GetNext(pos);
        if (c->GetNumber() == number)
            return c;
    }
    return nullptr;
}

void CWgvBalken::AddLoad(int number, CWgvLast* load)
{
    if (!load)
        return;
    CWgvLastfall* c = FindLoadContainer(number);
    if (!c) {
        c = new CWgvLastfall(number);
        // The beam's own reference, matched by ReleaseAndDelete in the destructor.
        c->AddRef();
        m_containers.AddTail(c);
    }
    c->AddLoad(load);
}

void CWgvBalken::RemoveLoad(int number, CWgvLast* load)
{
    if (CWgvLastfall* c = FindLoadContainer(number))
        c->RemoveLoad(load);
}

void CWgvBalken::RemoveAllLoads(int number)
{
    if (CWgvLastfall* c = FindLoadContainer(number))
        c->RemoveAllLoads();
}

void CWgvBalken::CopyLoadsToPicture(int number, CWgvLoadPicture* picture)
{
    CWgvLastfall* c = FindLoadContainer(number);
    if (!c || !picture)
        return;
    for (POSITION pos = c->GetLoads().GetHeadPosition(); pos;)
        picture->AddBeamLoad(this, c->GetLoads().GetNext(pos));
}

void CWgvBalken::SplitLoadsOnto(CWgvBalken* beam1, CWgvBalken* beam2, CWgvLoadPicture* picture, CObList& made)
{
    if (!picture)
        return;
    // Gather first: splitting places new loads into the same picture.
    CObList loads;
    POSITION pos = picture->GetHeadPosition();
    // GetNextBeamLoad moves pos on, and its null result ends the loop.
    while (CWgvLast* load = picture->GetNextBeamLoad(pos, this))
        loads.AddTail(load);
    for (POSITION p = loads.GetHeadPosition(); p;)
        static_cast<CWgvLast*>(loads.GetNext(p))->SplitOnto(this, beam1, beam2, picture, made);
}

double CWgvBalken::GetAttribute(const CString& name, const CString&) const
{
    if (name == "A")
        return m_dA;
    if (name == "E")
        return m_dE;
    if (name == "I")
        return m_dIy;
    return 0.0;
}

void CWgvBalken::SetAttribute(const CString& name, const CString&, double value)
{
    if (name == "A")
        m_dA = value;
    else if (name == "E")
        m_dE = value;
    else if (name == "Iy")
        m_dIy = value;
}

int CWgvBalken::GetText(CString& text, UINT id)
{
    if (id != ID_TEXT_INFO)
        return CWgvObject::GetText(text, id);
    text.AppendFormat(":\nLänge = %7.3f m, Winkel = %7.3f Grad\n", m_dL, m_dAngle * 180.0 / kPi);
    text.AppendFormat("A = %7.3f Iy = %7.3f\nE = %7.3f", m_dA, m_dIy, m_dE);
    return 1;
}

// The info text is appended to what the caller passes, while the tip replaces it. Other ids leave
// the text as it is.
void CWgvBalken::GetTipText(CString& text, UINT id, double x, double y)
{
    if (id == ID_TEXT_INFO)
        GetText(text, ID_TEXT_INFO);
    else if (id == ID_TEXT_TIP)
        text.Format("Balken %3d\nStelle x = %7.3f m", m_nNumber, LocalX(x, y));
}

CString CWgvBalken::GetName()
{
    if (!m_strName.IsEmpty())
        return m_strName;
    CString s;
    s.Format("Balken: %3d", m_nNumber);
    return s;
}

int CWgvBalken::Draw(COutputModel* model, UINT id)
{
    if (!m_pStart || !m_pEnd || !model)
        return 0;
    const double xs = m_pStart->GetX(), ys = m_pStart->GetY();
    const double xe = m_pEnd->GetX(), ye = m_pEnd->GetY();
    switch (id) {
    case ID_DRAW_SYSTEMLINES: {
        CPen* pen = CreatePen();
        CPen* old = model->SelectObject(pen);
        model->MoveTo(xs, ys);
        model->LineTo(xe, ye);
        // Guards the divisions by the length below. The hinge circles are centred 0.25 inside the
        // ends: for a length of 5 that is xi = 0.05 and 0.95.
        if (m_dL > 0.0) {
            double x, y;
            if (HasHingeA()) {
                PointAt(0.25 / m_dL, x, y);
                model->Circle(x, y, 0.25);
            }
            if (HasHingeB()) {
                PointAt(1.0 - 0.25 / m_dL, x, y);
                model->Circle(x, y, 0.25);
            }
        }
        // The old pen goes back first, because a GDI pen must not be deleted while it is selected.
        model->SelectObject(old);
        DeletePen(pen);
        return 1;
    }
    case ID_DRAW_DIMENSIONS:
        model->Mass2Points(xs, ys, xe, ye, 0.5, 25);
        return 1;
    case ID_DRAW_NUMBERS: {
        model->SetTextAlign(6);
        double x, y;
        PointAt(0.5, x, y);
        CString text;
        text.Format("%3d", m_nNumber);
        // The text angle is passed in tenths of a degree: a beam at 45 degrees gives 450.
        model->TextOut(x, y, 3.0, static_cast<int>(m_dAngle * 1800.0 / kPi), text);
        return 1;
    }
    case ID_DRAW_OLDLOADS:
        for (POSITION pos = m_containers.GetHeadPosition(); pos;) {
            CWgvLastfall* c = m_containers.GetNext(pos);
            if (c->GetNumber() == m_nLoadCase)
                c->DrawForBeam(model, id, this);
        }
        return 1;
    case ID_DRAW_LOWERSIDE: {
        CPen dash(PS_DASH, 1, RGB(0, 0, 0));
        CPen* old = model->SelectObject(&dash);
        // An offset of 0.1 at right angles to the beam, to the right when looking from start to
        // end. At angle 0 it is (0, -0.1).
        const double ox = 0.1 * std::sin(m_dAngle), oy = -0.1 * std::cos(m_dAngle);
        model->MoveTo(xs + ox, ys + oy);
        model->LineTo(xe + ox, ye + oy);
        model->SelectObject(old);
        return 1;
    }
    case ID_DRAW_NOTHING:
        return 0;
    default:
        return 1;
    }
}
