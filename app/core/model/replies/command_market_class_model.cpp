/*
 * Reads one market category; the four calls whose results are dropped run only to throw on a wrong
 * kind.
 */
#include "core/model/replies/command_market_class_model.h"

CommandMarketClassModel CommandMarketClassModel::fromJson(const OrderedJson& json) {
    optInt(json, "userId");
    reqInt(json, "sort");
    reqString(json, "createTime");
    reqString(json, "updateTime");
    CommandMarketClassModel category;
    category.id = reqInt(json, "id");
    category.name = reqString(json, "name");
    return category;
}
