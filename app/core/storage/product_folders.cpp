/*
 * Tightens the database's home, when one is set, then the product folder; after
 * VeskHelper::initVesk both are the same path.
 */
#include "core/storage/product_folders.h"

#include "common/private_files.h"
#include "core/storage/data_folder.h"

#include "vesk/vesk.h"

#include <QString>

void tightenProductFolders() {
    if (const std::optional<std::string>& home = vesk::Vesk().homeDirectory()) {
        tightenPrivateFolder(QString::fromStdString(*home));
    }
    tightenPrivateFolder(productFolder());
}
