/*
 * Opens the pickers and hands back their result: the product search is passed on to Bib, while the
 * party picker copies the chosen code and name into the caller's widgets.
 */
#include "core/forms/escolhas.h"
#include "core/bib/bib_busca.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"

#include <QLabel>
#include <QLineEdit>

namespace nvx::core {

QVariantMap EscolheProduto(const QString& codigo, const QString& autor, const QString& titulo, QWidget* parent)
{
    return Bib::EscolheProdutoPesquisa(codigo, autor, titulo, parent, QStringLiteral("BtnPesqClick"));
}

} // namespace nvx::core

namespace nvx::core {

bool EscolheParte(const QString& tela, QLineEdit* codigo, QLabel* nome, QWidget* parent, const QString& comando)
{
    const QVariantMap r = escolheEmTela({tela, {{QString(), QStringLiteral("AbIncluir"), false}}}, parent, comando);
    // An empty map means nothing was chosen; the field and the label then keep their earlier
    // contents and the focus does not move.
    if (r.isEmpty())
        return false;
    codigo->setText(r.value(QStringLiteral("CODIGO")).toString().trimmed());
    nome->setText(r.value(QStringLiteral("NOME")).toString().trimmed());
    codigo->setFocus();
    return true;
}

} // namespace nvx::core
