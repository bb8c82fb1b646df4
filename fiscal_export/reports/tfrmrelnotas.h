#pragma once
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

#include <QHash>
#include <functional>
#include <optional>
#include <vector>

namespace nvx::fiscal_export::reports {

struct LinhaRelFisc;

// The landscape invoice lists of the fiscal reports: two lines an invoice (its dates,
// number, series, type, "CANCELADA", the amounts; then nature, party, document and
// state), totals that leave cancelled invoices out and count them apart, and, for the
// grouped forms, a footer per group with its label, its cancelled count and sums.
class TFrmRelNotas : public core::TFrmModRel {
public:
    // How a group of rows is told apart, and its printed label.
    struct Grupo {
        std::function<QString(const LinhaRelFisc&)> chave;
        std::function<QString(const LinhaRelFisc&)> rotulo;
    };

    // `somaItens`: rows are item sums (the product value is the accounting value and
    // the invoice value adds freight, IPI and substitution); otherwise rows are
    // invoices (the product value is the accounting value less those).
    TFrmRelNotas(const std::vector<LinhaRelFisc>& linhas, bool somaItens, const char* tituloProdutos,
                 const std::optional<Grupo>& grupo, QWidget* parent = nullptr);

    QString Tit, Tit2;

    // A summary by group: the first heading becomes `titOp`, the headings of the
    // invoice's own columns are blanked and only the group footers and the totals
    // print, in regular type.
    void Resumo(const QString& titOp);

protected:
    db::MemDataSet RelNF;

private:
    QHash<QString, QString> rotulos_;
};

// The region of a CFOP for a nature's label: " NO ESTADO" (1, 5), " FORA DO ESTADO"
// (2, 6), " NO EXTERIOR" (3, 7), else nothing.
QString SufixoRegiao(const QString& cfop);

} // namespace nvx::fiscal_export::reports
