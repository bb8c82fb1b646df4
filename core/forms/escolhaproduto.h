#pragma once
#include <QVariantMap>

class QWidget;

namespace nvx::core {

// The product search of the criteria screens: PesquisaLivros over the code, author
// and title typed, the one product found or the one chosen in the title picker
// ("TfrmPesqTit") when several match. Its "nbook", "author" and "title"; empty when
// nothing was found (after the search's message) or chosen.
QVariantMap EscolheProduto(const QString& codigo, const QString& autor, const QString& titulo, QWidget* parent);

} // namespace nvx::core
