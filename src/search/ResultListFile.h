#pragma once

// The text files the result windows save: a head that tells what was searched, then one line per
// row in the order shown. Lines end in CR LF; the text is UTF-8.

#include "search/Duplicates.h"
#include "search/PropertySearch.h"
#include "search/ResultTexts.h"
#include "search/TagSearch.h"

#include <QString>

#include <string>
#include <vector>

namespace velmora {

std::string NameListFile(const QString& searchText, bool matchCase, const ResultTexts& texts,
                         const std::vector<Position>& shown);
std::string TagListFile(const TagTerms& terms, const ResultTexts& texts, const std::vector<Position>& shown);
std::string PropertyListFile(const PropertyTerms& terms, const ResultTexts& texts,
                             const std::vector<Position>& shown);
// Every group in order: its text, then its members in tree order, each with its whole name.
std::string DuplicateListFile(const CollectionTree& tree, const DuplicateGroups& groups,
                              const DuplicateQuery& query, const QString& driveRoot);

// Writes content to path through the safe file writer (a read-only file is replaced too); on
// failure the previous file stays as it was.
bool WriteResultListFile(const QString& path, const std::string& content);

}  // namespace velmora
