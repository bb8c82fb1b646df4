#pragma once
#include "core/forms/tfrmmodfiltro.h"

#include <QDate>

class QComboBox;
class QLabel;
class QLineEdit;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::cash::comissoes {

// What the commission and sales criteria screens share: the period "Período" ...
// "até" (both dates at `inicio` and `fim` when opened), the report kind when
// `tipos` is given, and the salesperson box with its name when `comVendedor`.
class TelaComissao : public core::TFrmModFiltro {
public:
    TelaComissao(const char* nome, const char* titulo, const QDate& inicio, const QDate& fim,
                 std::initializer_list<const char*> tipos, bool comVendedor, QWidget* parent = nullptr);

    QLineEdit* EdtInicio;
    QLineEdit* EdtFim;
    core::GrupoRadio* RGTipo = nullptr;
    QComboBox* EdtVend = nullptr;
    QLabel* LblVend = nullptr;

    // The salesperson chosen; empty for none.
    QString vendedor() const;
    void EdtVendChange();

protected:
    // Both dates into `inicio` and `fim`; "Data inválida" and false for a blank or
    // unreadable one.
    bool leDatas(QDate& inicio, QDate& fim);
    // "Selecione o vendedor antes de continuar" and false when none is chosen.
    bool exigeVendedor();
    // "Imp" for BtnImp, "Vis" otherwise.
    QString saida(QObject* sender) const;
};

// The registered salespeople into a box of codes (the first entry empty, each name as
// the entry's data), the code it showed kept.
void CarregaVendedores(QComboBox* caixa);

// The server's date, that the screens open on.
QDate DataServidor();

} // namespace nvx::cash::comissoes
