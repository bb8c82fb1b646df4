#pragma once
#include "core/forms/tfrmperg.h"

#include <QString>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;

namespace nvx::stock {

enum class RotinaRecalculo;
struct ResultadoRecalculo;

// "Recálculo de Saldo": rebuilds the stock rows of the working branch from what was
// recorded, for one product, the products of an order, an event or a supplier, the
// products with reservations, consignments, exams or supplier orders, every product
// of the branch, or the products of a list file. The shop keeps selling meanwhile:
// the products are rebuilt in short transactions of their own, and a run can be
// stopped between them.
class TFrmRSdLv : public core::TFrmPerg {
public:
    explicit TFrmRSdLv(QWidget* parent = nullptr);
    ~TFrmRSdLv() override;

    QGroupBox* TipoRec;
    QLineEdit *NPRODUTO, *NPedido, *NCongr;
    QPushButton *BtnPesq, *BtnPesqPed, *BtnPesqCgr, *BtnLista;
    QLabel *LblISBN, *LblAutor, *LblTitulo, *LblEdicao, *LblAno, *LblValor;
    QLabel *LblNome, *LblCongr, *LblCongresso, *LblDtLimite, *LblDtFimMov;
    QDateEdit *DtLimite, *DtFimMov;
    QCheckBox *RefazerLink, *ZerarTudo;
    QProgressBar *Barra, *Barra1;
    QLabel *Inicio, *LblQtde, *Qtde, *Total, *LblGeral, *LblRecLv, *LblRotina;

    int tipoRec() const;
    void setTipoRec(int modo);

    void FormCreate();
    void TipoRecClick();
    void BtnPesqClick();
    void BtnPesqPedClick();
    void BtnPesqCgrClick();
    void BtnOKClick() override;
    void BtnListaClick();

    // The item table where the last order lookup found the order.
    QString TabelaPedido;
    bool rodando() const { return rodando_; }

protected:
    void BtnCancelarClick() override;
    bool formCloseQuery() override;

private:
    // Runs the routine over the products with the progress shown, then tells how it
    // went: the products left as they were, the items written off by their stored
    // link, the lines of a list file that were not product codes. `todaAFilial`: the
    // list is every product of the branch (read by ranges of codes).
    void executa(const QStringList& produtos, RotinaRecalculo rotina, bool umProduto,
                 const QStringList& ignoradas = {}, bool todaAFilial = false);
    void emExecucao(bool sim);
    bool perguntaInterrompe();

    QButtonGroup* grupo_;
    bool rodando_ = false;
    bool interromper_ = false;
};

} // namespace nvx::stock
