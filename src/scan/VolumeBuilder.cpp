/*
 * Keeps a stack of open folders, with the volume at the bottom and each folder's running totals.
 * Files add to the top folder's totals. Closing a folder turns its bare name into a folder record
 * and adds its totals to its parent, or deletes the folder when no file lies below it. Finish
 * writes the volume record from the bottom totals.
 */
#include "scan/VolumeBuilder.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <limits>
#include <string>

namespace velmora {

VolumeBuilder::VolumeBuilder(CollectionTree& tree, std::string_view name) : tree_(tree) {
    assert(tree_.IsEmpty());
    open_.push_back({tree_.Append(0, name), {}});
}

void VolumeBuilder::OpenFolder(std::string_view name) {
    // The level of the new node is the number of open folders: the volume is level 0, so its first
    // folders land at level 1.
    open_.push_back({tree_.Append(int(open_.size()), name), {}});
}

void VolumeBuilder::AddFile(std::string_view name, const FileRecordFields& fields) {
    tree_.Append(int(open_.size()), BuildFileRecord(name, fields.numbers, fields.texts));
    Count(fields.numbers);
}

void VolumeBuilder::AddRecord(std::string_view record) {
    tree_.Append(int(open_.size()), record);
    RecordNumberFields numbers{};
    RecordNumbers(record, numbers);
    Count(numbers);
}

void VolumeBuilder::Count(const RecordNumberFields& numbers) {
    Totals& totals = open_.back().totals;
    totals.size += numbers[0];
    // The absolute value is taken, so a negative duration field still adds to the total.
    totals.duration += std::abs(std::int64_t(numbers[1]));
    totals.files += 1;
}

void VolumeBuilder::CloseFolder() {
    assert(open_.size() > 1);
    const Folder folder = open_.back();
    open_.pop_back();
    if (folder.totals.files < 1) {
        tree_.DeleteSubtree(folder.position);
        return;
    }
    // An open folder's text is its bare name.
    tree_.SetText(folder.position,
                  BuildFolderRecord(std::string(tree_.Text(folder.position)), NumbersOf(folder.totals)));
    Totals& parent = open_.back().totals;
    parent.size += folder.totals.size;
    parent.duration += folder.totals.duration;
    // The closed folder counts as one folder of its parent, together with all the folders below
    // it.
    parent.folders += folder.totals.folders + 1;
    parent.files += folder.totals.files;
}

bool VolumeBuilder::Finish(int day, std::int32_t serial) {
    assert(open_.size() == 1);
    const Totals& totals = open_.front().totals;
    if (totals.files < 1) {
        tree_.Clear();
        return false;
    }
    RecordNumberFields numbers = NumbersOf(totals);
    // NumbersOf leaves fields 4 and 5 at 0; only the volume record fills them, with the day and
    // the serial.
    numbers[4] = day;
    numbers[5] = serial;
    tree_.SetText(0, BuildVolumeRecord(std::string(tree_.Text(0)), numbers));
    return true;
}

// Totals beyond the 32 bits of a record field are kept at the largest value, never wrapped.
RecordNumberFields VolumeBuilder::NumbersOf(const Totals& totals) {
    // e.g. a total of 3000000000 is written as 2147483647.
    const auto field = [](std::int64_t value) {
        return std::int32_t(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
    };
    return {field(totals.size), field(totals.duration), field(totals.folders), field(totals.files), 0, 0};
}

}  // namespace velmora
