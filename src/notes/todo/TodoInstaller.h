#pragma once
// Registers the to-do list screen for the links of the module word "task".
namespace kestroval {

void installTodo();

}  // namespace kestroval
