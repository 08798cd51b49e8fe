#pragma once
// Puts the rows of the node, beam and component tools into the structure
// view's tool table (once).
void EditToolsRegister();
