#pragma once
#include "core/forms/tfrmbase.h"

#include <QStringList>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace nvx::core {
class TFrmModRel;
}
namespace nvx::db {
class DataSetModel;
class MemDataSet;
}

namespace nvx::consignment {

// "Livros em Exame": the pending rows of the order's party (books on exam or at an
// event, earlier sales, reservations and orders, goods received from a supplier)
// brought into the order being entered. Each pick moves a quantity from the pending
// list into the item buffer AuxPed, linked to the row it settles (OPANT, NREGANT,
// NF_ANT); nothing is written here, the posting settles the rows.
class TFrmAuxER : public core::TFrmBase {
public:
    explicit TFrmAuxER(QWidget* parent = nullptr);
    ~TFrmAuxER() override;

    // The kind letter: "E" exam, "V" sales, "R" reservations, "P" orders, "C" goods to
    // return to a supplier, "6" purchases against supplier orders.
    QString vER = QStringLiteral("E");
    // The pending list given by the order screen ("AxExame", "AxReserva", "AxDevFF").
    QString DtsAux = QStringLiteral("AxExame");

    QFrame* Panel1;
    QFrame* Panel2;
    QLineEdit* EdtCod;
    QLineEdit* EdtAutor;
    QLineEdit* EdtTit;
    QPushButton* BtnPesq;
    QLineEdit* EdtPedido;
    QPushButton* BtnFiltraPedido;
    QLineEdit* EdtQtde;
    QPushButton* BtnOK;
    QPushButton* BtnTodos;
    QCheckBox* DevTrocaNF;
    QPushButton* BtnImp;
    QPushButton* BtnEstoque;
    QPushButton* BtnFichaLv;
    QPushButton* BtnSair;
    QTableView* Grid;

    // Prepares the dialog for its list and mode (done on show; the order screen's
    // hidden run calls it before its first include).
    void Prepara();
    // "&Incluir": the typed quantity of the current row.
    void BtnOKClick();
    // A double click or Enter on the grid: the whole pending quantity.
    void GridIncluiClick();
    bool Incluir(const QString& tipo);
    void BtnTodosClick();
    void BtnPesqClick();
    void ChTrocaItem();
    void BtnFiltraPedidoClick();
    void BtnImpClick();
    void BtnEstoqueClick();
    void BtnFichaLvClick();
    void AssumeQtde();
    void GridTitleClick(int coluna);

    // How the "&Disponível" report is shown; the preview unless a test sets it.
    static std::function<void(core::TFrmModRel&)> Apresenta;

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    enum class Lista { Exame, Reserva, Fornecedor };
    Lista qualLista() const;
    db::MemDataSet& lista() const;
    QString opPedido() const;
    int quantidadeDigitada(bool* ok) const;
    int dispAtual(const QString& nbook) const;
    void fechaSeVazia();
    void mostraColunas();

    db::DataSetModel* modelo_ = nullptr;
    QString filtroBase_;
    QString vShortN;
    // The product whose reserved price the last include brought up to date, and every
    // such product of this dialog.
    QString alterado_;
    QStringList alterados_;
    bool preparado_ = false;
};

} // namespace nvx::consignment
