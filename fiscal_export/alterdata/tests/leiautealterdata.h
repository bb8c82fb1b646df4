#pragma once
// The ALTERDATA layout as its published tables give it, typed apart from the writer:
// each record's fields with position, width and form.
#include <QString>
#include <QStringList>

namespace nvx::fiscal_export::contabil::teste {

// The problems of a file's lines against the layout (empty when every line passes):
// each record's length, every field's form, and the order of the records of a
// document (001, 002, 003, 009 when present, then the 010s).
QStringList ConfereAlterdata(const QStringList& linhas);

} // namespace nvx::fiscal_export::contabil::teste
