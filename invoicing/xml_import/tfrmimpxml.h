#pragma once
#include "core/forms/tfrmmodfiltro.h"

#include <QColor>
#include <QVariantMap>
#include <functional>

class QFrame;
class QLineEdit;
class QSpinBox;
class QTableView;

namespace nvx::db {
class DataSet;
}
namespace nvx::nfe {
class TNFe;
class TDetCollectionItem;
}

namespace nvx::invoicing {

// "Importação de NFe utilizando XML": the items of a sender's NF-e, read into DM->AuxPed,
// brought line by line to one registered product each (registered, searched, chosen
// among several registrations, divided into units, put in place of an ordered version),
// checked physically where the company asks it, and confirmed; modal result OK leaves
// the buffer ready for the order screen. Every operation but the symbolic return of
// exam books, which TFrmImpXMLDev reviews.
class TFrmImpXML : public core::TFrmModFiltro {
public:
    explicit TFrmImpXML(QWidget* parent = nullptr);
    ~TFrmImpXML() override;

    // Set by the caller before showing.
    QString vCF, vFJ, vUF, vOP, vTipoUtilizacao;
    bool Contribuinte = false;
    // The loaded document whose items the buffer's NLINHA index; read only.
    const nfe::TNFe* NFe = nullptr;

    QLabel* LblOperacao;
    QLabel* LblCliente;
    QLabel* LblEndereco;
    QLabel* LblContato;
    QLabel* LblCGC;
    QLabel* LblNF;
    QLabel* LblValorNF;
    QTableView* Grid;
    QLabel* LblInfAd;
    QLabel* LblDescricao;
    QLabel* Legenda;
    QFrame* PainelConf;
    QLineEdit* EdtCod;
    QLineEdit* EdtTit;
    QLineEdit* EdtAutor;
    QSpinBox* EdtQtde;
    QPushButton* BtnPesqProd;
    QPushButton* BtnIncluir;
    QPushButton* BtnDiv;
    QPushButton* BtnPesq;
    QPushButton* BtnSubst;

    // What a line's state shows: the legend and its colour, and the line's text of
    // "Inf XML:" when the state has one of its own.
    struct EstadoLinha {
        QString legenda;
        QColor cor;
        QString infAd;
        QColor corInfAd;
    };
    // The state of a line from its product, link, earlier price and exam flag.
    virtual EstadoLinha Estado(const QString& nbook, int nregant, double prunitant, int status) const;

    void InfItem();
    void GridTitleClick(int coluna);
    virtual void GridDblClick();
    // "&Cadastrar": as a double click on the line.
    void BtnVisClick(QObject* Sender) override;
    // The product registry in import mode: in edit on the line's product, or in insert
    // prefilled from a line without one; the product saved is included in the line.
    void CadastraProduto();
    void BtnPesqClick();
    void BtnDivClick();
    void BtnSubstClick();
    void BtnImpClick();
    void BtnPesqProdClick();
    void BtnIncluirClick();
    void LimpaIt();
    // The product `vCod` in the current line, the line split over the earlier movements
    // it settles; false (nothing changed) when its type lacks an entry CST.
    bool IncluiProduto(const QString& vCod);

    // The values of a line that IncluiItemXML spreads over the rows it fills: by
    // column name, the quantities and the identifying columns apart.
    struct ValoresLinha {
        int qtdeOriginal = 0;
        int qtdeXml = 0;
        int nlinha = 0;
        QString ncm, nsuppl, cfop, orig, cst;
        double prlista = 0, desconto = 0, prunit = 0;
        QVariantMap partilhados; // VALOR, VFRETE, ... multiplied by the share
        QVariantMap taxas;       // ALIQICMS, ... copied unchanged
    };
    // Fills the current row (in edit or insert) with the product read by
    // IncluiProduto and `vQtde` of the line placed against the earlier movement it
    // settles; answers the quantity still to place.
    int IncluiItemXML(int vQtde, const ValoresLinha& v);

protected:
    void formShow() override;
    bool formCloseQuery() override;
    void formClose() override;

    // Whether the physical check shows (not for operation "M").
    virtual bool MostraConferencia() const;
    // The unit price a product included takes: the line's net price.
    virtual double PrecoInclusao() const;
    // Whether a "DUPLIC" line's 13-digit code of any prefix is searched as an EAN-13
    // and its ISBN-10 (else only one beginning "978"); the return screen's rule, whose
    // list also leaves out the activity column.
    virtual bool DuplicPorQualquerEAN13() const { return false; }
    // The rows checked in order before the confirmation: the message of the first
    // failing row, empty when all pass.
    virtual QString ChecaLinha() const;
    // After every row passed: false keeps the screen open.
    virtual bool ConfirmaFinal() { return true; }
    // Every row is painted by the screen's own colours, the linked ones too.
    virtual bool PintaVinculadas() const { return false; }

public:
    // The condition (on LIVROS lv) of the registrations a "DUPLIC" line matches by the
    // digits of its code, its values in `params`: 13 digits as the EAN-13 or the ISBN-10
    // of digits 4-12 (beginning "978" unless `qualquerEAN13`), 10 digits beginning "85"
    // as the ISBN-10 or the EAN-13 of "978" + digits, anything else as it is.
    static QString CondicaoCodigoDuplic(const QString& digitos, bool qualquerEAN13, QVariantMap& params);

protected:
    // The value of `campo` of the row `linha` of the buffer's view.
    QVariant ValorLinha(int linha, const char* campo) const;

private:
    friend class PintorImpXML;
    // The XML item of the current row; null when the document has none at that index.
    const nfe::TDetCollectionItem* itemAtual() const;
    void abreDuplicados();
    // The product registry in import mode; the code of the product saved, empty when none.
    QString abreRegistro(bool alterar);
    void removeRolagem();

    bool instalado_ = false;
    // The buffer's after-scroll handler before the screen took it over, given back.
    std::function<void(db::DataSet&)> rolagemAnterior_;
    // The product IncluiProduto read, with its type's unit and entry CSTs.
    QVariantMap produto_;
};

} // namespace nvx::invoicing
