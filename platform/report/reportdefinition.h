#pragma once
#include "platform/report/reportdefinitionerror.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace nvx::report {

class Report;

// A report layout read from a definition of this program's own XML format
// (docs/relatorios.md): the page, its bands and their named objects. A definition
// is data: it names datasets, fields and pictures and compares a field with a
// constant, and runs nothing. Reading is strict: an element or attribute the
// format does not have stops it with its line.
//
//   auto def = ReportDefinition::load(pasta + "/report/Vendas.xml");
//   Report r;
//   r.registerDataSet("Vendas", &vendas);
//   def->applyTo(r);
//   def->checkDataSets(r);
//   r.exportPdf(arquivo);
//
// Every function that reads a definition throws ReportDefinitionError.
class ReportDefinition {
public:
    struct Layout;

    explicit ReportDefinition(std::unique_ptr<Layout> layout);
    ~ReportDefinition();

    // The definition in `text`; `path` names it in errors (empty for a text), and
    // `folder` is where the picture files it names lie (empty: it may name none).
    static std::shared_ptr<const ReportDefinition> parse(const QByteArray& text, const QString& path,
                                                         const QString& folder);
    // The definition in a file. It is read once and kept; it is read again when the
    // file's modification time or size changed.
    static std::shared_ptr<const ReportDefinition> load(const QString& path);
    // A text that, trimmed, begins with "<" is itself a definition (its pictures in
    // `folder`); any other text is the path of a definition file.
    static std::shared_ptr<const ReportDefinition> fromText(const QString& textOrPath, const QString& folder);
    static bool isInline(const QString& text);

    // Lays the definition into `report` in place of its bands: title, page size,
    // margins, bands and objects. The report's datasets and hooks stay.
    void applyTo(Report& report) const;
    // Throws, with the line, when a dataset the definition names is not registered
    // with `report` or an open one lacks a field it names.
    void checkDataSets(const Report& report) const;

    const QString& path() const;

private:
    std::unique_ptr<Layout> layout_;
};

} // namespace nvx::report
