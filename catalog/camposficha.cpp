/*
 * Keeps pairs of line edit and column name, and moves values both ways between them and the
 * dataset's current record: carrega() fills the edits, grava() takes one edit back.
 */
#include "catalog/camposficha.h"
#include "core/bib/bib_numeros.h"
#include "platform/base/formats.h"
#include "platform/db/dataset.h"

#include <QLineEdit>

namespace nvx::catalog {

namespace db = nvx::db;

namespace {

bool numerica(const db::Field& f)
{
    return f.type() == db::FieldType::Float || f.type() == db::FieldType::Currency;
}

} // namespace

void CamposFicha::adiciona(QLineEdit* edit, const QString& coluna)
{
    edit->setReadOnly(true);
    campos_.emplace_back(edit, coluna);
}

bool CamposFicha::grava(QLineEdit* edit)
{
    if (carregando_ || !ds_.editing())
        return false;
    for (const auto& [e, coluna] : campos_) {
        if (e != edit)
            continue;
        db::Field& f = ds_.fieldByName(coluna);
        const QString t = edit->text().trimmed();
        if (numerica(f)) {
            double v = 0;
            // Empty or unreadable text stores null, not zero.
            if (t.isEmpty() || !Bib::TentaConverteFloat(t, &v))
                f.clear();
            else
                f = v;
        } else {
            f = edit->text();
        }
        return true;
    }
    return false;
}

void CamposFicha::carrega()
{
    // setText emits textChanged, so a slot calling grava() would write the formatted text back
    // into the record; the flag makes grava() refuse meanwhile.
    carregando_ = true;
    const bool editando = ds_.editing();
    // Editing counts even when the dataset is empty, as while inserting a first product.
    const bool ativo = editando || (ds_.active() && !ds_.isEmpty());
    for (const auto& [e, coluna] : campos_) {
        QString t;
        if (ativo) {
            const db::Field& f = ds_.fieldByName(coluna);
            if (!f.isNull())
                t = numerica(f) ? formatNumber(f.asFloat(), 2) : f.asString();
        }
        e->setText(t);
        e->setReadOnly(!editando);
    }
    carregando_ = false;
}

} // namespace nvx::catalog
