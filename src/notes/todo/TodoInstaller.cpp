/*
 * Ties the to-do screen's class name to a factory that builds a new controller on each call.
 */
#include "notes/todo/TodoInstaller.h"

#include "app/routing/KTScreenRegistry.h"
#include "notes/todo/TaskViewController.h"

namespace kestroval {

void installTodo() {
  KTScreenRegistry::sharedRegistry().registerScreen(TaskViewController::kClassName,
                                                    [] { return std::make_shared<TaskViewController>(); });
}

}  // namespace kestroval
