#pragma once
// Where the hosts page hands over to the host editor: the button "添加主机" calls it with no
// host, the table's edit button with the row's host. The editor's dialog opens from here.

#include <memory>

class HostModel;

void openHostEditor(const std::shared_ptr<HostModel>& host);
