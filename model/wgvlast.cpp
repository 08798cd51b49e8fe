/*
 * Supplies the neutral behaviour of a load: the operations here do nothing or answer zero or a
 * fixed text, so a concrete load overrides just those that apply to it. What the base does itself
 * is keep the label equal to the object's name, copy load state, and read beam and node geometry
 * for drawing and sending. CWgvPenScope ties a selected pen to the lifetime of one drawing.
 */
#include "model/wgvlast.h"

#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvvertex.h"
#include "qvbas/outputmodel.h"

// With VERSIONABLE_SCHEMA, MFC lets Serialize handle an object stored under another schema number
// instead of rejecting it.
IMPLEMENT_SERIAL(CWgvLast, CWgvObject, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CWgvBalkenLast, CWgvLast, VERSIONABLE_SCHEMA | 6)

CWgvLast::CWgvLast()
    : m_dAngle(kPi / 2.0), m_nGlobal(0), m_nProjection(0), m_nKind(1), m_dDragStep(10.0)
{
}

CWgvLast::CWgvLast(const CString& label, double angle) : CWgvLast()
{
    // The substitute text is settled before the name is set, so label and object name agree for an
    // empty argument too.
    m_strLabel = label.IsEmpty() ? CString("ohne Bezeichnung") : label;
    m_dAngle = angle;
    CWgvObject::SetName(m_strLabel);
}

// The base is default constructed, so the name has to be set again from the copied label. The
// outline starts empty, and the projection flag starts at 0; CopyStateFrom is what carries that
// flag over.
CWgvLast::CWgvLast(const CWgvLast& other)
    : CWgvObject(),
      m_strLabel(other.m_strLabel),
      m_dAngle(other.m_dAngle),
      m_nGlobal(other.m_nGlobal),
      m_nProjection(0),
      m_nKind(other.m_nKind),
      m_dDragStep(other.m_dDragStep)
{
    CWgvObject::SetName(m_strLabel);
}

CWgvLast::~CWgvLast() = default;

void CWgvLast::Detach() {}

int CWgvLast::Draw(COutputModel*, UINT) { return 0; }

// The text is held twice, in the base object and as the label, and both must change together. An
// empty name is stored as it is here.
void CWgvLast::SetName(const CString& name)
{
    CWgvObject::SetName(name);
    m_strLabel = name;
}

void CWgvLast::ClearDrawCache() {}
int CWgvLast::EndDrag() { return 0; }
CString CWgvLast::GetDescription() { return "Eine Last"; }
int CWgvLast::MoveBy(double, double) { return 0; }
int CWgvLast::ChangeValueBy(double, double) { return 0; }
void CWgvLast::SetNode(CWgvVertex*) {}
void CWgvLast::SetBeam(CWgvBalken*) {}
void CWgvLast::SendToSolver(IStructuralSystem*, short, double) {}
double CWgvLast::GetFx() { return 0.0; }
double CWgvLast::GetFy() { return 0.0; }
double CWgvLast::GetMoment(double, double) { return 0.0; }
int CWgvLast::CountLoadValues() { return 0; }
double CWgvLast::LoadValue(int) { return 0.0; }
double CWgvLast::LoadPos(int, double) { return 0.0; }
void CWgvLast::SplitOnto(CWgvBalken*, CWgvBalken*, CWgvBalken*, CWgvLoadPicture*, CObList&) {}

// Label and angle stay those of the receiving load.
void CWgvLast::CopyStateFrom(const CWgvLast& other)
{
    m_nGlobal = other.m_nGlobal;
    m_nProjection = other.m_nProjection;
    m_nKind = other.m_nKind;
    m_dDragStep = other.m_dDragStep;
}

// ---------------------------------------------------------------- beam load

int CWgvBalkenLast::Draw(COutputModel*, UINT) { return 0; }
void CWgvBalkenLast::ClearDrawCache() { m_pOutline.reset(); }
int CWgvBalkenLast::EndDrag() { return 0; }
int CWgvBalkenLast::MoveBy(double, double) { return 0; }
int CWgvBalkenLast::ChangeValueBy(double, double) { return 0; }
void CWgvBalkenLast::SendToSolver(IStructuralSystem*, short, double) {}
void CWgvBalkenLast::SplitOnto(CWgvBalken*, CWgvBalken*, CWgvBalken*, CWgvLoadPicture*, CObList&) {}

// ---------------------------------------------------------------- helpers

CWgvPenScope::CWgvPenScope(COutputModel* model, CWgvObject* object)
    : m_pModel(model), m_pObject(object), m_pPen(object->CreatePen()), m_pOld(model->SelectObject(m_pPen))
{
}

// The null object marks the pen as the scope's own, which decides how the destructor frees it. In
// both constructors m_pPen must be declared before m_pOld, because selecting uses the pen just
// made.
CWgvPenScope::CWgvPenScope(COutputModel* model, int style, COLORREF color)
    : m_pModel(model), m_pObject(nullptr), m_pPen(new CPen(style, 1, color)), m_pOld(model->SelectObject(m_pPen))
{
}

CWgvPenScope::~CWgvPenScope()
{
    // Deselect before freeing, so the model does not keep a deleted pen.
    m_pModel->SelectObject(m_pOld);
    if (m_pObject)
        CWgvObject::DeletePen(m_pPen);
    else
        delete m_pPen;
}

// All checks come before the first write, so a false result leaves the frame as the caller passed
// it.
bool CWgvLast::GetFrame(const CWgvBalken* beam, CWgvBeamFrame& frame)
{
    if (!beam)
        return false;
    const CWgvVertex* a = beam->GetStartVertex();
    const CWgvVertex* b = beam->GetEndVertex();
    if (!a || !b)
        return false;
    frame.sx = a->GetX();
    frame.sy = a->GetY();
    frame.ex = b->GetX();
    frame.ey = b->GetY();
    frame.L = beam->GetLength();
    frame.beta = beam->GetAngle();
    frame.number = beam->GetSolverIndex();
    return true;
}

// As with GetFrame, nothing is written on false; callers that need just the position leave number
// null.
bool CWgvLast::GetNodeAt(const CWgvVertex* node, double& x, double& y, short* number)
{
    if (!node)
        return false;
    x = node->GetX();
    y = node->GetY();
    if (number)
        *number = node->GetSolverIndex();
    return true;
}
