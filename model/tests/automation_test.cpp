// The model's automation objects driven as a client does: through IDispatch,
// by DISPID and by name.
#include "model/automation.h"

#include "com/client.h"
#include "com/dispimpl.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvlastlinie.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kTol = 1e-12;

// One call with its arguments in declared order; the result in *out.
HRESULT Call(IDispatch* d, DISPID id, WORD flags, std::initializer_list<COleVariant> args, VARIANT* out)
{
    // The copies are shallow: strings and other resources stay with the COleVariant arguments,
    // which live until the caller's full expression ends, so nothing is cleared here.
    std::vector<VARIANT> block(args.begin(), args.end());
    // Automation passes arguments last first. A put of {index, value} therefore has the value in
    // rgvarg[0], the slot that the single named argument below refers to.
    std::vector<VARIANT> reversed(block.rbegin(), block.rend());
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS dp{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A property put must name its new value DISPID_PROPERTYPUT; any index arguments before it
    // stay positional.
    if (flags & DISPATCH_PROPERTYPUT) {
        dp.rgdispidNamedArgs = &named;
        dp.cNamedArgs = 1;
    }
    // VariantInit only marks the variant empty and frees nothing, so the caller must pass one that
    // holds no value yet. Disp relies on this, as its plain VARIANT starts uninitialized.
    if (out)
        VariantInit(out);
    // No exception info or argument index is asked for, so the HRESULT is all a test learns about
    // a failed call.
    return d->Invoke(id, IID_NULL, 0, flags, &dp, out, nullptr, nullptr);
}

// Results of a successful call, by kind.
LONG I4(IDispatch* d, DISPID id, std::initializer_list<COleVariant> args = {})
{
    COleVariant r;
    // The helpers with a result use EXPECT, since gtest's ASSERT macros return without a value and
    // need a void function.
    EXPECT_EQ(Call(d, id, DISPATCH_METHOD, args, &r), S_OK);
    EXPECT_EQ(r.vt, VT_I4);
    return r.lVal;
}
// The flags can be changed because the node's X, Y and C are read as property gets, while the
// other members are called as methods.
double R8(IDispatch* d, DISPID id, std::initializer_list<COleVariant> args = {}, WORD flags = DISPATCH_METHOD)
{
    COleVariant r;
    EXPECT_EQ(Call(d, id, flags, args, &r), S_OK);
    EXPECT_EQ(r.vt, VT_R8);
    return r.dblVal;
}
std::string Str(IDispatch* d, DISPID id)
{
    COleVariant r;
    EXPECT_EQ(Call(d, id, DISPATCH_METHOD, {}, &r), S_OK);
    EXPECT_EQ(r.vt, VT_BSTR);
    // The type is checked again before bstrVal is read, because a failed EXPECT does not stop the
    // helper. The variant frees the string after it has been copied.
    return r.vt == VT_BSTR ? AfxStringFromBSTR(r.bstrVal).str() : std::string();
}
// The dispatch result with its reference (null for none).
IDispatch* Disp(IDispatch* d, DISPID id, std::initializer_list<COleVariant> args = {})
{
    // A plain VARIANT has no destructor, so the reference in it is not released here but passes to
    // the caller, who has to put it into a DispPtr. A null result must still come as S_OK with
    // type VT_DISPATCH, so tests for refused calls check that too.
    VARIANT r;
    EXPECT_EQ(Call(d, id, DISPATCH_METHOD, args, &r), S_OK);
    EXPECT_EQ(r.vt, VT_DISPATCH);
    return r.vt == VT_DISPATCH ? r.pdispVal : nullptr;
}
// The index, if the property has one, comes first and the new value last; Call turns the order
// round.
HRESULT Put(IDispatch* d, DISPID id, std::initializer_list<COleVariant> indexAndValue)
{
    return Call(d, id, DISPATCH_PROPERTYPUT, indexAndValue, nullptr);
}

// DispPtr takes over a reference that was already counted and gives back exactly that one; it adds
// none of its own.
struct Releaser {
    void operator()(IDispatch* d) const
    {
        if (d)
            d->Release();
    }
};
using DispPtr = std::unique_ptr<IDispatch, Releaser>;

// System members.
enum : DISPID { sNoOfBeams = 1, sNoOfKnodes, sNoOfLoadcases, sBeam, sKnode, sAddKnode, sAddBeam, sLoadCase,
                sLoadPicture, sNoOfLoadpictures };
// The values are the positions of the names in the member tables, which
// MembersAreFoundByNameAtTheirPositions checks as index plus one.
enum : DISPID { bNo = 1, bLength, bGetAttribute, bSetAttribute, bGetResult };
// nC takes an index argument from 1 to 6 in front of the value; the other three take none.
enum : DISPID { nX = 1, nY, nNo, nC };

class AutomationTest : public ::testing::Test {
protected:
    // The fixture holds one reference to the system's dispatch object through the whole test, so
    // calls can still be made on it after the model has been emptied.
    void SetUp() override { sys.reset(WgvGetIDispatch(&system)); }
    void TearDown() override { sys.reset(); }
    // Two nodes and a beam of length 5 between them.
    IDispatch* AddFrame()
    {
        // In an empty system the nodes get the numbers 1 and 2, which the beam call below uses.
        // The length is sqrt(3*3 + 4*4) = 5. Both node references end with this function, but the
        // nodes stay in the system; the beam's reference goes to the caller.
        DispPtr a(Disp(sys.get(), sAddKnode, {0.0, 0.0}));
        DispPtr b(Disp(sys.get(), sAddKnode, {3.0, 4.0}));
        return Disp(sys.get(), sAddBeam, {COleVariant(LONG(1)), COleVariant(LONG(2))});
    }
    // A load case that needs no calculation, to see writes mark it stale.
    CWgvLoadCase* CalculatedLoadCase()
    {
        auto* lc = new CWgvLoadCase("LF 1");
        system.AddLoadCase(lc);
        // The flag is cleared last, after the case has joined the system, so that a later TRUE
        // comes from the write under test. Call this after the frame is built.
        lc->SetNeedsCalculation(FALSE);
        return lc;
    }

    // Declared before sys, so it is destroyed after it.
    CWgvSystem system;
    DispPtr sys;
};

TEST_F(AutomationTest, BuildingThroughTheSystem)
{
    EXPECT_EQ(I4(sys.get(), sNoOfBeams), 0);
    DispPtr n1(Disp(sys.get(), sAddKnode, {1.0, 2.0}));
    DispPtr n2(Disp(sys.get(), sAddKnode, {4.0, 6.0}));
    ASSERT_TRUE(n1 && n2);
    EXPECT_EQ(I4(n1.get(), nNo), 1);
    EXPECT_EQ(I4(n2.get(), nNo), 2);
    EXPECT_EQ(I4(sys.get(), sNoOfKnodes), 2);

    DispPtr beam(Disp(sys.get(), sAddBeam, {COleVariant(LONG(1)), COleVariant(LONG(2))}));
    ASSERT_TRUE(beam);
    EXPECT_EQ(I4(beam.get(), bNo), 1);
    // From (1, 2) to (4, 6) the differences are 3 and 4, which gives 5.
    EXPECT_NEAR(R8(beam.get(), bLength), 5.0, kTol);
    EXPECT_EQ(I4(sys.get(), sNoOfBeams), 1);
    EXPECT_EQ(system.GetBeamList().GetHead()->GetStartVertex(), system.FindNode(1));

    // The same model object answers with the same dispatch object.
    DispPtr again(Disp(sys.get(), sBeam, {COleVariant(LONG(1))}));
    // Pointer equality is meant: asking again must not make a second wrapper for a beam that is
    // already held.
    EXPECT_EQ(again.get(), beam.get());
    DispPtr node(Disp(sys.get(), sKnode, {COleVariant(LONG(2))}));
    EXPECT_EQ(node.get(), n2.get());

    // Refused: missing nodes and a beam from a node to itself; nothing changes.
    for (auto [from, to] : {std::pair<LONG, LONG>{1, 7}, {7, 1}, {1, 1}, {0, 2}}) {
        SCOPED_TRACE(std::to_string(from) + "-" + std::to_string(to));
        // A refusal is a null object from a successful call, not an error code; Disp itself
        // expects S_OK.
        EXPECT_EQ(Disp(sys.get(), sAddBeam, {COleVariant(from), COleVariant(to)}), nullptr);
        EXPECT_EQ(I4(sys.get(), sNoOfBeams), 1);
        // The counter must stay as well, so a refused beam uses up nothing.
        EXPECT_EQ(system.GetBeamCounter(), 1);
    }
    // Beams and nodes are addressed by number from 1, so with one beam 2 is the first missing
    // number, and with two nodes it is 3.
    for (LONG missing : {0L, -1L, 2L, 99L})
        EXPECT_EQ(Disp(sys.get(), sBeam, {COleVariant(LONG(missing))}), nullptr) << missing;
    for (LONG missing : {0L, -1L, 3L})
        EXPECT_EQ(Disp(sys.get(), sKnode, {COleVariant(LONG(missing))}), nullptr) << missing;
    // Arguments of other types are coerced as automation does.
    DispPtr byShort(Disp(sys.get(), sBeam, {COleVariant(short(1))}));
    EXPECT_EQ(byShort.get(), beam.get());
}

TEST_F(AutomationTest, MembersAreFoundByNameAtTheirPositions)
{
    // One live object of each of the six kinds is needed, because names are resolved on the object
    // itself.
    DispPtr beam(AddFrame());
    DispPtr node(Disp(sys.get(), sKnode, {COleVariant(LONG(1))}));
    auto* picture = new CWgvLoadPicture("LB 1");
    system.AddLoadPicture(picture);
    auto* load = new CWgvGleichlast("q", 0.0, 2.0);
    picture->AddBeamLoad(system.FindBeam(1), load);
    system.AddBeamLoad(load);
    auto* lc = new CWgvLoadCase("LF 1");
    lc->AddLoadPicture(picture, 1.0);
    system.AddLoadCase(lc);
    // Load pictures, load cases and the members of a picture are addressed by index from 0, unlike
    // beams and nodes, which go by number from 1.
    DispPtr pic(Disp(sys.get(), sLoadPicture, {COleVariant(LONG(0))}));
    DispPtr cas(Disp(sys.get(), sLoadCase, {COleVariant(LONG(0))}));
    // Member 5 of a load picture is Load, as in the name table below.
    DispPtr lod(Disp(pic.get(), 5, {COleVariant(LONG(0))}));
    ASSERT_TRUE(beam && node && pic && cas && lod);

    struct Case {
        IDispatch* d;
        std::vector<const char16_t*> names;
    };
    // The order within each list is the contract: the name at index i must have DISPID i + 1. A
    // member inserted in the middle would shift the ids that clients have already bound.
    const Case cases[] = {
        {sys.get(), {u"NoOfBeams", u"NoOfKnodes", u"NoOfLoadcases", u"Beam", u"Knode", u"AddKnode", u"AddBeam",
                     u"LoadCase", u"LoadPicture", u"NoOfLoadpictures"}},
        {beam.get(), {u"No", u"Length", u"GetAttribute", u"SetAttribute", u"GetResult"}},
        {node.get(), {u"X", u"Y", u"No", u"C"}},
        {lod.get(), {u"Name", u"Type", u"Description", u"CountLoadValues", u"LoadValue", u"LoadPos", u"LocalAngle",
                     u"GlobalAngle", u"IsForce"}},
        {pic.get(), {u"Name", u"Count", u"Beam", u"Knode", u"Load"}},
        {cas.get(), {u"Name", u"Count", u"LoadPicture", u"LoadPictureFactor"}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.names.size(); ++i) {
            LPOLESTR name = const_cast<LPOLESTR>(c.names[i]);
            // Starts at a value no member has, so an id that was never written cannot pass.
            DISPID id = -1;
            EXPECT_EQ(c.d->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
            EXPECT_EQ(id, static_cast<DISPID>(i + 1));
        }
        LPOLESTR unknown = const_cast<LPOLESTR>(u"Nothing");
        DISPID id = 0;
        EXPECT_EQ(c.d->GetIDsOfNames(IID_NULL, &unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
    }

    // Called by the DISPID a name gives.
    LPOLESTR name = const_cast<LPOLESTR>(u"Length");
    DISPID id = 0;
    ASSERT_EQ(beam->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_NEAR(R8(beam.get(), id), 5.0, kTol);

    // Each object answers its own interface id and IDispatch.
    const std::pair<IDispatch*, const IID*> iids[] = {{sys.get(), &IID_IWgvSystem}, {beam.get(), &IID_IWgvBalken},
                                                      {node.get(), &IID_IWgvVertex}, {lod.get(), &IID_IWgvLast},
                                                      {pic.get(), &IID_IWgvLoadPicture}, {cas.get(), &IID_IWgvLoadCase}};
    for (auto [d, iid] : iids) {
        void* p = nullptr;
        ASSERT_EQ(d->QueryInterface(*iid, &p), S_OK);
        // Both interfaces must be the same pointer, which is also what makes the cast from void*
        // in the next line valid.
        EXPECT_EQ(p, d);
        // Gives back the reference that the successful QueryInterface added; the refused one below
        // adds none.
        static_cast<IDispatch*>(p)->Release();
        EXPECT_EQ(d->QueryInterface(IID_IClassFactory, &p), E_NOINTERFACE);
    }
}

TEST_F(AutomationTest, NodeWritesRefreshTheSystem)
{
    DispPtr beam(AddFrame());
    DispPtr node(Disp(sys.get(), sKnode, {COleVariant(LONG(2))}));
    CWgvLoadCase* lc = CalculatedLoadCase();

    EXPECT_NEAR(R8(node.get(), nX, {}, DISPATCH_PROPERTYGET), 3.0, kTol);
    EXPECT_NEAR(R8(node.get(), nY, {}, DISPATCH_PROPERTYGET), 4.0, kTol);
    // The node moves from (3, 4) to (6, 8) while node 1 stays at the origin, so the beam grows
    // from 5 to 10 and the system's maxima must follow.
    ASSERT_EQ(Put(node.get(), nX, {6.0}), S_OK);
    ASSERT_EQ(Put(node.get(), nY, {8.0}), S_OK);
    EXPECT_NEAR(system.FindNode(2)->GetX(), 6.0, kTol);
    EXPECT_NEAR(R8(beam.get(), bLength), 10.0, kTol);
    EXPECT_NEAR(system.GetMaxX(), 6.0, kTol);
    EXPECT_NEAR(system.GetMaxY(), 8.0, kTol);
    EXPECT_TRUE(lc->NeedsCalculation());

    // C: 0.0 without a support or outside 1..6; a write makes the support.
    for (short i : {short(0), short(1), short(6), short(7)})
        EXPECT_EQ(R8(node.get(), nC, {COleVariant(i)}, DISPATCH_PROPERTYGET), 0.0) << i;
    // Cleared again, because the coordinate writes have already set it and would hide a missing
    // mark from the write of C.
    lc->SetNeedsCalculation(FALSE);
    // The index 2 goes first and the value 1e10 last. The value is stored as given, so the checks
    // can compare exactly.
    ASSERT_EQ(Put(node.get(), nC, {COleVariant(short(2)), 1e10}), S_OK);
    ASSERT_TRUE(system.FindNode(2)->GetSupport());
    EXPECT_EQ(system.FindNode(2)->GetSupport()->GetC(2), 1e10);
    EXPECT_EQ(R8(node.get(), nC, {COleVariant(short(2))}, DISPATCH_PROPERTYGET), 1e10);
    EXPECT_TRUE(lc->NeedsCalculation());

    DispPtr other(Disp(sys.get(), sKnode, {COleVariant(LONG(1))}));
    // Index 9 lies outside 1..6: the call still succeeds and makes the support, but none of its
    // six values may change.
    ASSERT_EQ(Put(other.get(), nC, {COleVariant(short(9)), 5.0}), S_OK);
    ASSERT_TRUE(system.FindNode(1)->GetSupport());
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(system.FindNode(1)->GetSupportValue(i), 0.0);
}

TEST_F(AutomationTest, BeamAttributes)
{
    DispPtr beam(AddFrame());
    CWgvBalken* b = system.FindBeam(1);
    b->SetA(12.0);
    b->SetE(21000.0);
    b->SetIy(800.0);
    // Reading knows the moment of inertia as "I", and names are case-sensitive: "Iy" and "a" give
    // 0.0 like any unknown name. The unit argument does not change the number read.
    const std::pair<const char*, double> reads[] = {{"A", 12.0}, {"E", 21000.0}, {"I", 800.0}, {"Iy", 0.0},
                                                   {"a", 0.0}, {"", 0.0}};
    for (auto [name, value] : reads)
        EXPECT_EQ(R8(beam.get(), bGetAttribute, {COleVariant(name), COleVariant("cm2")}), value) << name;

    CWgvLoadCase* lc = CalculatedLoadCase();
    // Names that set nothing leave the results valid.
    for (const char* name : {"I", "iy", "X"}) {
        ASSERT_EQ(Call(beam.get(), bSetAttribute, DISPATCH_METHOD, {COleVariant(name), COleVariant(""), 1.0}, nullptr),
                  S_OK);
        EXPECT_FALSE(lc->NeedsCalculation()) << name;
    }
    EXPECT_EQ(b->GetIy(), 800.0);
    // Writing uses "Iy" instead, while "I" sets nothing, as the loop above shows. The member
    // pointers let one loop check each written name against its own getter.
    const std::pair<const char*, double (CWgvBalken::*)() const> writes[] = {
        {"A", &CWgvBalken::GetA}, {"E", &CWgvBalken::GetE}, {"Iy", &CWgvBalken::GetIy}};
    for (auto [name, get] : writes) {
        // Cleared in each round, so every name has to mark the load case by itself.
        lc->SetNeedsCalculation(FALSE);
        ASSERT_EQ(Call(beam.get(), bSetAttribute, DISPATCH_METHOD, {COleVariant(name), COleVariant("m"), 3.5}, nullptr),
                  S_OK);
        EXPECT_EQ((b->*get)(), 3.5) << name;
        EXPECT_TRUE(lc->NeedsCalculation()) << name;
    }
    // Nothing has been calculated in this test, and the result is then 0.0 rather than an error.
    EXPECT_EQ(R8(beam.get(), bGetResult, {COleVariant("M"), COleVariant("kNm"), 0.5}), 0.0);
}

TEST_F(AutomationTest, LoadPicturesLoadCasesAndLoadsByIndex)
{
    DispPtr beam(AddFrame());
    auto* picture = new CWgvLoadPicture("Eigengewicht");
    system.AddLoadPicture(picture);
    auto* load = new CWgvGleichlast("g", 30.0, 2.5);
    picture->AddBeamLoad(system.FindBeam(1), load);
    system.AddBeamLoad(load);
    auto* lc = new CWgvLoadCase("LF 1");
    lc->AddLoadPicture(picture, 1.35);
    system.AddLoadCase(lc);

    EXPECT_EQ(I4(sys.get(), sNoOfLoadpictures), 1);
    EXPECT_EQ(I4(sys.get(), sNoOfLoadcases), 1);
    // With one picture and one case only index 0 exists; 1 is the first index past the end.
    for (LONG bad : {-1L, 1L, 1000L}) {
        EXPECT_EQ(Disp(sys.get(), sLoadPicture, {COleVariant(bad)}), nullptr) << bad;
        EXPECT_EQ(Disp(sys.get(), sLoadCase, {COleVariant(bad)}), nullptr) << bad;
    }

    DispPtr cas(Disp(sys.get(), sLoadCase, {COleVariant(LONG(0))}));
    ASSERT_TRUE(cas);
    EXPECT_EQ(Str(cas.get(), 1), "LF 1");
    EXPECT_EQ(I4(cas.get(), 2), 1);
    EXPECT_NEAR(R8(cas.get(), 4, {COleVariant(LONG(0))}), 1.35, kTol);
    for (LONG bad : {-1L, 1L}) {
        // A bad index gives the neutral value of the result type: 0.0 for the factor, null for the
        // picture.
        EXPECT_EQ(R8(cas.get(), 4, {COleVariant(bad)}), 0.0) << bad;
        EXPECT_EQ(Disp(cas.get(), 3, {COleVariant(bad)}), nullptr) << bad;
    }
    DispPtr pic(Disp(cas.get(), 3, {COleVariant(LONG(0))}));
    DispPtr pic2(Disp(sys.get(), sLoadPicture, {COleVariant(LONG(0))}));
    ASSERT_TRUE(pic);
    // The way to the picture does not matter: through the load case or the system, the same
    // dispatch object answers.
    EXPECT_EQ(pic.get(), pic2.get());
    EXPECT_EQ(Str(pic.get(), 1), "Eigengewicht");
    EXPECT_EQ(I4(pic.get(), 2), 1);
    DispPtr placedBeam(Disp(pic.get(), 3, {COleVariant(LONG(0))}));
    EXPECT_EQ(placedBeam.get(), beam.get());
    EXPECT_EQ(Disp(pic.get(), 4, {COleVariant(LONG(0))}), nullptr); // a beam placement has no node
    for (LONG bad : {-1L, 1L})
        for (DISPID id : {3, 4, 5})
            EXPECT_EQ(Disp(pic.get(), id, {COleVariant(bad)}), nullptr) << bad << " " << id;

    DispPtr lod(Disp(pic.get(), 5, {COleVariant(LONG(0))}));
    ASSERT_TRUE(lod);
    // The expected values come from the load itself, so these lines check that the calls are
    // passed on unchanged, whatever the load computes.
    EXPECT_EQ(Str(lod.get(), 1), load->GetName().str());
    EXPECT_EQ(Str(lod.get(), 2), load->GetType().str());
    EXPECT_EQ(Str(lod.get(), 3), load->GetDescription().str());
    EXPECT_EQ(I4(lod.get(), 4), load->CountLoadValues());
    EXPECT_EQ(R8(lod.get(), 5, {COleVariant(LONG(1))}), load->LoadValue(1));
    // The second argument, 5.0, equals the length of the beam that carries the load.
    EXPECT_EQ(R8(lod.get(), 6, {COleVariant(LONG(1)), 5.0}), load->LoadPos(1, 5.0));
    EXPECT_EQ(R8(lod.get(), 7), 30.0);
    EXPECT_EQ(R8(lod.get(), 8), 30.0);
    // There is no helper for booleans. Both sides are compared with zero because VARIANT_TRUE is
    // -1 while a BOOL is usually 1, so comparing them directly would fail for true.
    COleVariant force;
    ASSERT_EQ(Call(lod.get(), 9, DISPATCH_METHOD, {}, &force), S_OK);
    ASSERT_EQ(force.vt, VT_BOOL);
    EXPECT_EQ(force.boolVal != 0, load->IsForce() != 0);
}

TEST_F(AutomationTest, BadCallsAreAnswered)
{
    DispPtr beam(AddFrame());
    struct Case {
        IDispatch* d;
        DISPID id;
        WORD flags;
        // Kept as COleVariant so that strings stay alive while the shallow copies made below are
        // in use.
        std::vector<COleVariant> args;
        HRESULT expected;
    };
    // The system has ten members, so 11 is the first id past the end. "eins" cannot be coerced to
    // a number, unlike the short accepted in the first test, and a put on a method counts as an
    // unknown member, not as a wrong argument count.
    const Case cases[] = {
        {sys.get(), 11, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
        {sys.get(), 0, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
        {sys.get(), sBeam, DISPATCH_METHOD, {}, DISP_E_BADPARAMCOUNT},
        {sys.get(), sAddKnode, DISPATCH_METHOD, {COleVariant(1.0)}, DISP_E_BADPARAMCOUNT},
        {sys.get(), sBeam, DISPATCH_METHOD, {COleVariant("eins")}, DISP_E_TYPEMISMATCH},
        {sys.get(), sNoOfBeams, DISPATCH_PROPERTYPUT, {COleVariant(LONG(3))}, DISP_E_MEMBERNOTFOUND},
        {beam.get(), bNo, DISPATCH_METHOD, {COleVariant(LONG(1))}, DISP_E_BADPARAMCOUNT},
        {beam.get(), bGetAttribute, DISPATCH_METHOD, {COleVariant("A")}, DISP_E_BADPARAMCOUNT},
    };
    for (const Case& c : cases) {
        // The arguments are packed as in Call, which takes only an initializer list and so cannot
        // be given this vector.
        std::vector<VARIANT> reversed(c.args.rbegin(), c.args.rend());
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS dp{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        if (c.flags & DISPATCH_PROPERTYPUT) {
            dp.rgdispidNamedArgs = &named;
            dp.cNamedArgs = 1;
        }
        COleVariant r;
        EXPECT_EQ(c.d->Invoke(c.id, IID_NULL, 0, c.flags, &dp, &r, nullptr, nullptr), c.expected) << c.id;
    }
    // The failed calls, AddKnode with one argument among them, must leave the frame's two nodes
    // and one beam as they were.
    EXPECT_EQ(I4(sys.get(), sNoOfKnodes), 2);
    EXPECT_EQ(I4(sys.get(), sNoOfBeams), 1);
}

TEST_F(AutomationTest, HeldObjectsOutliveTheirModelObjects)
{
    DispPtr beam(AddFrame());
    auto* picture = new CWgvLoadPicture("LB");
    system.AddLoadPicture(picture);
    DispPtr pic(Disp(sys.get(), sLoadPicture, {COleVariant(LONG(0))}));
    DispPtr node(Disp(sys.get(), sKnode, {COleVariant(LONG(2))}));
    ASSERT_TRUE(beam && pic && node);

    ASSERT_TRUE(system.RemoveBeam(system.FindBeam(1)));
    // The test's reference keeps the dispatch object alive, but with its beam gone each member
    // call must answer E_UNEXPECTED.
    EXPECT_EQ(Call(beam.get(), bNo, DISPATCH_METHOD, {}, nullptr), E_UNEXPECTED);
    COleVariant r;
    EXPECT_EQ(Call(beam.get(), bLength, DISPATCH_METHOD, {}, &r), E_UNEXPECTED);
    // Call emptied the variant beforehand, so VT_EMPTY shows that the failed call wrote no result.
    EXPECT_EQ(r.vt, VT_EMPTY);
    EXPECT_EQ(Call(beam.get(), bSetAttribute, DISPATCH_METHOD, {COleVariant("A"), COleVariant(""), 1.0}, nullptr),
              E_UNEXPECTED);
    // Names still resolve: the shell keeps its interface.
    LPOLESTR name = const_cast<LPOLESTR>(u"No");
    DISPID id = 0;
    EXPECT_EQ(beam->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);

    ASSERT_TRUE(system.RemoveLoadPicture(system.GetLoadPictures().GetHead()));
    EXPECT_EQ(Call(pic.get(), 2, DISPATCH_METHOD, {}, nullptr), E_UNEXPECTED);

    // The whole system goes: its objects and its own interface are shells.
    system.DeleteContents();
    EXPECT_EQ(Put(node.get(), nX, {1.0}), E_UNEXPECTED);
    // DeleteContents empties the system but does not destroy it, so its interface still answers,
    // now with 0 nodes. Only destroying the system, as below, cuts that interface off.
    EXPECT_EQ(I4(sys.get(), sNoOfKnodes), 0);
    {
        auto owned = std::make_unique<CWgvSystem>();
        DispPtr s(WgvGetIDispatch(owned.get()));
        DispPtr n(Disp(s.get(), sAddKnode, {1.0, 1.0}));
        // The system is destroyed while s and n still hold their references; both are released
        // only at the end of the block.
        owned.reset();
        EXPECT_EQ(Call(s.get(), sNoOfBeams, DISPATCH_METHOD, {}, nullptr), E_UNEXPECTED);
        EXPECT_EQ(Call(n.get(), nNo, DISPATCH_METHOD, {}, nullptr), E_UNEXPECTED);
    }
    // A node outside the system it was handed out with does not reach that
    // system once it is gone.
    {
        auto owned = std::make_unique<CWgvSystem>();
        CWgvVertex loose(1.0, 1.0, 0.0, 5);
        // The vertex is tied to a system that does not contain it. It is declared before n and so
        // outlives the dispatch object.
        DispPtr n(WgvGetIDispatch(&loose, owned.get()));
        owned.reset();
        // The vertex still exists, so the write succeeds and changes it; only the refresh of the
        // system has nothing left to reach.
        EXPECT_EQ(Put(n.get(), nX, {2.0}), S_OK);
        EXPECT_EQ(loose.GetX(), 2.0);
        EXPECT_EQ(I4(n.get(), nNo), 5);
    }
}

TEST(AutomationSystemClass, CreatedByProgId)
{
    // The cookie identifies the registration and is needed to revoke it at the end.
    DWORD cookie = 0;
    ASSERT_EQ(WgvRegisterSystemClass(&cookie), S_OK);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID("Kovalin.System", &clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_WgvSystem));
    EXPECT_EQ(GuidToString(clsid), CString("{F5A6AE69-6690-11D2-998E-96F1FE000000}"));

    IDispatch* raw = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&raw)),
              S_OK);
    DispPtr first(raw);
    // The reference now belongs to first, so the pointer can be used again for the next creation.
    raw = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IWgvSystem, reinterpret_cast<void**>(&raw)),
              S_OK);
    DispPtr second(raw);
    EXPECT_NE(first.get(), second.get());

    // Each creation is an empty system of its own.
    EXPECT_EQ(I4(first.get(), sNoOfBeams), 0);
    DispPtr a(Disp(first.get(), sAddKnode, {0.0, 0.0}));
    DispPtr b(Disp(first.get(), sAddKnode, {0.0, 3.0}));
    DispPtr beam(Disp(first.get(), sAddBeam, {COleVariant(LONG(1)), COleVariant(LONG(2))}));
    EXPECT_NEAR(R8(beam.get(), bLength), 3.0, kTol);
    EXPECT_EQ(I4(first.get(), sNoOfKnodes), 2);
    // The nodes added to the first system must not show up in the second.
    EXPECT_EQ(I4(second.get(), sNoOfKnodes), 0);

    // A non-null outer object asks for aggregation, which the class refuses; no object is made, so
    // there is nothing to release.
    IUnknown* outer = first.get();
    EXPECT_EQ(CoCreateInstance(clsid, outer, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&raw)),
              CLASS_E_NOAGGREGATION);

    // The last reference to the system deletes it with its objects.
    first.reset();
    EXPECT_EQ(Call(beam.get(), bNo, DISPATCH_METHOD, {}, nullptr), E_UNEXPECTED);
    EXPECT_EQ(Call(a.get(), nNo, DISPATCH_METHOD, {}, nullptr), E_UNEXPECTED);

    // Revoking ends new creations only; the second system is still held and is released at the end
    // of the test.
    EXPECT_EQ(WgvRevokeSystemClass(cookie), S_OK);
    // Any failure will do here, as the test does not depend on a particular code.
    EXPECT_NE(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&raw)),
              S_OK);
}

} // namespace
