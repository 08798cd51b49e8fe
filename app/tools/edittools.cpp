/*
 * Calls the static Register function of twelve tool classes, node tools first, then beam tools,
 * then component tools. The function keeps no record of having run, so running it once is up to
 * the caller. A further tool of this kind needs its include and its call here.
 */
#include "app/tools/edittools.h"

#include "app/tools/beam/beamhingetool.h"
#include "app/tools/beam/beamsectiontool.h"
#include "app/tools/beam/deletetool.h"
#include "app/tools/beam/movebeamtool.h"
#include "app/tools/beam/splitbeamtool.h"
#include "app/tools/beam/stiffnesstool.h"
#include "app/tools/nodes/movenodetool.h"
#include "app/tools/nodes/nodeloadtool.h"
#include "app/tools/nodes/supporttool.h"
#include "app/tools/parts/copyparttool.h"
#include "app/tools/parts/moveparttool.h"
#include "app/tools/parts/rotateparttool.h"

void EditToolsRegister()
{
    CInputSupport::Register();
    CInputMoveNode::Register();
    CInputNodeLoad::Register();
    CInputSplitBeam::Register();
    CInputBeamHinge::Register();
    CInputBeamSection::Register();
    CInputStiffness::Register();
    CInputMoveBeam::Register();
    CInputDelete::Register();
    CInputMovePart::Register();
    CInputRotatePart::Register();
    CInputCopyPart::Register();
}
