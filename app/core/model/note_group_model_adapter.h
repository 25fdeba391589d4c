#pragma once

#include "core/model/note_group_model.h"

#include "vesk/registry/type_adapter.h"

// Type id 12; fields 0 to 5 in table order. Indices 0 to 3 are required; a missing or
// null 4 or 5 gives 0.
class NoteGroupModelAdapter : public vesk::TypedAdapter<NoteGroupModel> {
public:
    static constexpr int kTypeId = 12;

    NoteGroupModelAdapter() : TypedAdapter(kTypeId) {}

    std::shared_ptr<NoteGroupModel> read(vesk::BinaryReader& reader) override;
    void write(vesk::BinaryWriter& writer, const NoteGroupModel& group) override;
};
