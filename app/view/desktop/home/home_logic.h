#pragma once
// The home page's controller, registered when the home page is created so that other views
// find it. It carries no behaviour of its own.

class HomeLogic {};
