#pragma once
// The AI assistant's state: the question another screen asks; a non-empty question opens the
// side menu's AI panel, whose page sends it.

#include "core/common/observable.h"

#include <QString>

class AiState {
public:
    Observable<QString> question;
};
