/*
 * Runs the book search and turns its outcome into a small map of strings. The count and the single
 * match are read afterwards from the shared DM object, so nothing may reuse it in between.
 */
#include "core/forms/escolhaproduto.h"
#include "core/bib/bib_busca.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"

namespace nvx::core {

QVariantMap EscolheProduto(const QString& codigo, const QString& autor, const QString& titulo, QWidget* parent)
{
    if (!Bib::PesquisaLivros(codigo, autor, titulo, QString(), false))
        return {};
    if (DM->qtlv[QStringLiteral("qtde")].asInteger() != 1)
        return escolheEmTela({QStringLiteral("TfrmPesqTit"), {}}, parent, QStringLiteral("BtnPesqClick"));
    auto& p = DM->PesqLv;
    // The one match is read from the current row, so the cursor must stand on it.
    p.first();
    return {{QStringLiteral("nbook"), p[QStringLiteral("nbook")].asString()},
            {QStringLiteral("author"), p[QStringLiteral("author")].asString()},
            {QStringLiteral("title"), p[QStringLiteral("title")].asString()}};
}

} // namespace nvx::core
