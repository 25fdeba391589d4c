#pragma once
// The settings page's lists from the service: the community groups' QR codes and the
// partners. Each load replaces a whole list; nothing else writes them.

#include "core/common/observable.h"
#include "core/model/replies/friend.h"
#include "core/model/replies/qr_code_model.h"

class ConfigsState {
public:
    ObservableList<QRCodeModel> qrCodes;
    ObservableList<Friend> friends;
};
