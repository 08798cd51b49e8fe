/*
 * Plays the main program's object model for the report code, answering from the plain vectors and
 * maps that a test fills. The document gives out the system, and the system leads on to beams,
 * nodes, load cases and load pictures. Every request makes a new object. Beams, nodes and loads
 * carry a copy of their data, while the document, system, load case and picture objects read the
 * model at each call, so the model must outlive them. Beams and nodes are numbered from 1, load
 * cases and pictures from 0.
 */
#include "report/tests/fakemodel.h"

#include <cstdio>

namespace rt {

// Gives the text used both in the log and as part of the lookup keys. Doubles are printed in their
// shortest form, so a scale of 100.0 is logged as "100" and a factor of -1.0 as "-1".
std::string ArgText(const VARIANT& v)
{
    char buf[64];
    switch (v.vt) {
    case VT_BSTR: return AfxStringFromBSTR(v.bstrVal).str();
    case VT_I2: std::snprintf(buf, sizeof buf, "%d", v.iVal); return buf;
    case VT_I4: std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v.lVal)); return buf;
    case VT_R8: std::snprintf(buf, sizeof buf, "%g", v.dblVal); return buf;
    case VT_BOOL: return v.boolVal ? "true" : "false";
    default: return "?";
    }
}

// Accepts either integer width or a double, so a lookup does not depend on which the client sends.
// Other types count as 0.
double ArgNum(const VARIANT& v)
{
    switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_R8: return v.dblVal;
    default: return 0.0;
    }
}

bool FakeModel::HasCase(const std::string& name) const
{
    for (const FakeCase& c : cases)
        if (c.name == name)
            return true;
    return false;
}

IDispatch* FakeModel::Document()
{
    return new FakeDispatch([this](DISPID id, WORD, const std::vector<VARIANT>& a, VARIANT* r) -> HRESULT {
        // Serves as the list of known ids as well as the source of the names in the log.
        static const std::map<DISPID, const char*> names = {
            {16, "Structure"},      {22, "CreatePicture"},  {23, "AddSystemLayer"}, {24, "AddResultLayer"},
            {25, "ClosePicture"},   {26, "GetResultCount"}, {27, "GetResultX"},     {28, "GetResultY"},
            {29, "GetSupportResult"}};
        const auto n = names.find(id);
        if (n == names.end())
            return DISP_E_MEMBERNOTFOUND;
        // Checked before the logging, so a call that is made to fail leaves no line in the log.
        if (id == failing)
            return E_FAIL;
        // Fetching the system and reading curves are kept out, which leaves the picture calls and
        // the support reactions for tests to compare.
        if (id != 27 && id != 28 && id != 26 && id != 16) {
            std::string line = std::string(n->second) + "(";
            for (size_t i = 0; i < a.size(); ++i)
                line += (i ? ", " : "") + ArgText(a[i]);
            log.push_back(line + ")");
        }
        switch (id) {
        case 16: *r = Disp(System()); return S_OK;
        case 22:
        case 23:
        case 24: *r = Bool(true); return S_OK;
        case 25: *r = Str(""); return S_OK;
        case 26: {
            const std::string lc = ArgText(a[0]);
            const int beam = static_cast<int>(ArgNum(a[1]));
            // Comes before the checks, so a test can force a count that does not fit the curve or
            // the model.
            if (countOverride) {
                *r = I2(*countOverride);
                return S_OK;
            }
            // An unknown load case, a beam number outside 1 to size or a gap gives 31073. A valid
            // beam that merely has no curve of this type gives 0 below.
            if (!HasCase(lc) || beam < 1 || beam > static_cast<int>(beams.size()) || !beams[beam - 1]) {
                *r = I2(31073);
                return S_OK;
            }
            const auto c = curves.find({lc, beam, ArgText(a[2])});
            *r = I2(c == curves.end() ? 0 : static_cast<short>(c->second.size()));
            return S_OK;
        }
        case 27:
        case 28: {
            const std::string lc = ArgText(a[0]);
            const int beam = static_cast<int>(ArgNum(a[1]));
            const int k = static_cast<int>(ArgNum(a[2]));
            const auto c = curves.find({lc, beam, ArgText(a[3])});
            // The two failures have different values: -99999 when there is no such load case or
            // curve, and -999999 when the curve exists but the zero-based point index lies outside
            // it.
            if (!HasCase(lc) || c == curves.end()) {
                *r = R8(-99999.0);
                return S_OK;
            }
            if (k < 0 || k >= static_cast<int>(c->second.size())) {
                *r = R8(-999999.0);
                return S_OK;
            }
            *r = R8(id == 27 ? c->second[static_cast<size_t>(k)].first : c->second[static_cast<size_t>(k)].second);
            return S_OK;
        }
        case 29: {
            // The load case is not checked separately. Any combination without a stored reaction
            // gives -99999.
            const auto s = supports.find({ArgText(a[0]), static_cast<int>(ArgNum(a[1])), ArgText(a[2])});
            *r = R8(s == supports.end() ? -99999.0 : s->second);
            return S_OK;
        }
        }
        // Every id in the table above returns from the switch, so this is reached only if a name
        // is added there without a case.
        return E_FAIL;
    });
}

IDispatch* FakeModel::System()
{
    return new FakeDispatch([this](DISPID id, WORD, const std::vector<VARIANT>& a, VARIANT* r) -> HRESULT {
        // A missing argument becomes 0, which is no beam or node but is the first load case or
        // picture.
        const int n = a.empty() ? 0 : static_cast<int>(ArgNum(a[0]));
        switch (id) {
        case 1: *r = I4(static_cast<long>(beams.size())); return S_OK;
        case 2: *r = I4(static_cast<long>(nodes.size())); return S_OK;
        case 3: *r = I4(static_cast<long>(cases.size())); return S_OK;
        case 4: *r = Disp(Beam(n)); return S_OK;
        case 5: *r = Disp(Node(n)); return S_OK;
        case 8: *r = Disp(Case(n)); return S_OK;
        case 9: *r = Disp(Picture(n)); return S_OK;
        case 10: *r = I4(static_cast<long>(pictures.size())); return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    });
}

IDispatch* FakeModel::Beam(int number)
{
    // Number 1 is the first entry. A number out of range and a gap both give null, which the
    // client receives as an empty object from a successful call.
    if (number < 1 || number > static_cast<int>(beams.size()) || !beams[static_cast<size_t>(number - 1)])
        return nullptr;
    const FakeBeam b = *beams[static_cast<size_t>(number - 1)];
    return new FakeDispatch([b](DISPID id, WORD, const std::vector<VARIANT>& a, VARIANT* r) -> HRESULT {
        switch (id) {
        case 1: *r = I4(b.no); return S_OK;
        case 2: *r = R8(b.length); return S_OK;
        case 3: {
            const std::string what = ArgText(a[0]);
            *r = R8(what == "A" ? b.a : what == "I" ? b.i : what == "E" ? b.e : 0.0);
            return S_OK;
        }
        }
        return DISP_E_MEMBERNOTFOUND;
    });
}

IDispatch* FakeModel::Node(int number)
{
    if (number < 1 || number > static_cast<int>(nodes.size()) || !nodes[static_cast<size_t>(number - 1)])
        return nullptr;
    const FakeNode k = *nodes[static_cast<size_t>(number - 1)];
    return new FakeDispatch([k](DISPID id, WORD flags, const std::vector<VARIANT>& a, VARIANT* r) -> HRESULT {
        if (id == 3) {
            *r = I4(k.no);
            return S_OK;
        }
        // Stricter than the other members: it must be a property read with exactly one 16-bit
        // argument, or the member is reported as not found. This also tests how the client makes
        // the call. Directions 1, 2 and 6 have values and the rest give 0.
        if (id == 4 && flags == DISPATCH_PROPERTYGET && a.size() == 1 && a[0].vt == VT_I2) {
            const int dof = a[0].iVal;
            *r = R8(dof == 1 ? k.c1 : dof == 2 ? k.c2 : dof == 6 ? k.c6 : 0.0);
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    });
}

IDispatch* FakeModel::Case(int index)
{
    if (index < 0 || index >= static_cast<int>(cases.size()))
        return nullptr;
    return new FakeDispatch([this, index](DISPID id, WORD, const std::vector<VARIANT>& a, VARIANT* r) -> HRESULT {
        const FakeCase& c = cases[static_cast<size_t>(index)];
        const int k = a.empty() ? 0 : static_cast<int>(ArgNum(a[0]));
        // Each entry pairs a picture index with a factor. Outside the range, member 3 gives a null
        // object and member 4 gives 0.
        const bool in = k >= 0 && k < static_cast<int>(c.pictures.size());
        switch (id) {
        case 1: *r = Str(c.name); return S_OK;
        case 2: *r = I4(static_cast<long>(c.pictures.size())); return S_OK;
        case 3: *r = Disp(in ? Picture(c.pictures[static_cast<size_t>(k)].first) : nullptr); return S_OK;
        case 4: *r = R8(in ? c.pictures[static_cast<size_t>(k)].second : 0.0); return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    });
}

IDispatch* FakeModel::Picture(int index)
{
    if (index < 0 || index >= static_cast<int>(pictures.size()))
        return nullptr;
    return new FakeDispatch([this, index](DISPID id, WORD, const std::vector<VARIANT>& a, VARIANT* r) -> HRESULT {
        const FakePicture& p = pictures[static_cast<size_t>(index)];
        const int k = a.empty() ? 0 : static_cast<int>(ArgNum(a[0]));
        // Must be tested before the entry is touched in the members below. Beam or node 0 means
        // that the load is not placed on one, and null is returned for it.
        const bool in = k >= 0 && k < static_cast<int>(p.placed.size());
        switch (id) {
        case 1: *r = Str(p.name); return S_OK;
        case 2: *r = I4(static_cast<long>(p.placed.size())); return S_OK;
        case 3: *r = Disp(in && p.placed[static_cast<size_t>(k)].beam ? Beam(p.placed[static_cast<size_t>(k)].beam) : nullptr); return S_OK;
        case 4: *r = Disp(in && p.placed[static_cast<size_t>(k)].node ? Node(p.placed[static_cast<size_t>(k)].node) : nullptr); return S_OK;
        case 5: *r = Disp(in ? Load(p.placed[static_cast<size_t>(k)].load) : nullptr); return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    });
}

IDispatch* FakeModel::Load(const FakeLoad& load)
{
    return new FakeDispatch([load](DISPID id, WORD, const std::vector<VARIANT>& a, VARIANT* r) -> HRESULT {
        const int k = a.empty() ? 0 : static_cast<int>(ArgNum(a[0]));
        // Values are counted from 1 here, so k = 1 reads values[0]. The same check guards the
        // positions, so a load needs at least as many positions as values, even on a node where
        // the position is not printed.
        const bool in = k >= 1 && k <= static_cast<int>(load.values.size());
        switch (id) {
        case 1: *r = Str(load.name); return S_OK;
        case 2: *r = Str(load.type); return S_OK;
        case 4: *r = I4(static_cast<long>(load.values.size())); return S_OK;
        case 5: *r = R8(in ? load.values[static_cast<size_t>(k - 1)] : 0.0); return S_OK;
        case 6: *r = R8(in ? load.positions[static_cast<size_t>(k - 1)] : 0.0); return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    });
}

} // namespace rt
