#pragma once

#include "core/model/note_model.h"

#include "vesk/registry/type_adapter.h"

// Type id 11; fields 0 to 9 in table order. Indices 0 to 5 are required; a missing or
// null 6 gives the empty text and a missing or null 7, 8 or 9 gives 0.
class NoteModelAdapter : public vesk::TypedAdapter<NoteModel> {
public:
    static constexpr int kTypeId = 11;

    NoteModelAdapter() : TypedAdapter(kTypeId) {}

    std::shared_ptr<NoteModel> read(vesk::BinaryReader& reader) override;
    void write(vesk::BinaryWriter& writer, const NoteModel& note) override;
};
