#pragma once
#include <QVariantMap>

class QLabel;
class QLineEdit;
class QWidget;

namespace nvx::core {

// The pickers the criteria screens open beside their code fields.

// The product search: PesquisaLivros over the code, author and title typed, the one
// product found or the one chosen in the title picker ("TfrmPesqTit") when several
// match. Its "nbook", "author" and "title"; empty when nothing was found (after the
// search's message) or chosen.
QVariantMap EscolheProduto(const QString& codigo, const QString& autor, const QString& titulo, QWidget* parent);

// A party chosen in its registry (`tela`: "TFrmCliforn", "TFrmForn") written into the
// code field and its name label; false when nothing was chosen.
bool EscolheParte(const QString& tela, QLineEdit* codigo, QLabel* nome, QWidget* parent, const QString& comando);

} // namespace nvx::core
