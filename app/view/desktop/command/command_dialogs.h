#pragma once
// The quick-command panel's two dialogs over the window, each built anew from the shared
// view state: the editor (AddCommand, half the window's width and 90 % of its height) and
// the send dialog (UseCommand, 30 % by 80 %). A click outside closes either unchanged.

void openAddCommand();
void openUseCommand();
