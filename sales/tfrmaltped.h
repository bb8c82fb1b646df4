#pragma once
#include "core/forms/tfrmperg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QFrame;
class QTabWidget;

namespace nvx::sales {

// "Inclusão" / "Alteração": one item of the operation being entered, added to the
// item buffer AuxPed or changed there. The opener sets the caption ("Inclusão" for a
// new item, positioning DM->PesqLv on the product and DM->Tipo_Produto on its type;
// any other caption changes the current AuxPed row) and the public fields, and shows
// it modally: OK means the item was written and the header totals adjusted. An
// import entry (a supplier abroad on an entry) also takes the item's taxes and its
// import declaration, kept in the cache of DM->DI until the operation is posted.
class TFrmAltPed : public nvx::core::TFrmPerg {
public:
    explicit TFrmAltPed(QWidget* parent = nullptr);

    QString vCF, vUF, vOP, vMoeda = QStringLiteral("R$");
    double vCambio = 1;
    bool TravaAlteracao = false;

    // The item's values when the dialog opened (the old ones for a change).
    double vPrunit = 0, vPrlista = 0, vQtde = 0, vDesc = 0, vValor = 0;
    QString vNCM, vCFOP, vUn, vOrig, vCST, vCSTIPI, vCSTPIS, vCSTCOFINS;
    double vBaseICMS = 0, vAliqICMS = 0, vICMS = 0, vBaseIPI = 0, vAliqIPI = 0, vIPI = 0, vFrete = 0, vSeg = 0,
           vOutro = 0, vAliqPIS = 0, vPIS = 0, vAliqCOFINS = 0, vCOFINS = 0;

    // Keeps unit price and discount in step after `campo` was left, and the total.
    void CalcTotais(QLineEdit* campo);
    bool ProdutoOK();
    void BtnOKClick() override;
    void AlteraTotais_Importacao(int qtdeAnterior, double valorAnterior, double listaAnterior);

    QLabel *Nbook, *ISBN, *Author, *Autor, *Titulo, *Edicao, *Ano, *Encad, *Editora, *Espec, *Status, *Estoque, *Total;
    QLineEdit *DBPrLista, *DBQtde, *DBDesc, *DBPrUnit;
    QFrame* PnFilial;
    QComboBox* DBFilial;
    QLabel* LblFilial;
    QTabWidget* PGImportacao;
    QLineEdit *DBCST, *DBBaseICMS, *DBAliqICMS, *DBvICMS, *DBCSTIPI, *DBBaseIPI, *DBAliqIPI, *DBvIPI, *DBCSTPIS,
        *DBBasePIS, *DBPIS, *DBVPIS, *DBCSTCOFINS, *DBBaseCOFINS, *DBCOFINS, *DBVCOFINS, *DBFrete, *DbSeg, *DBOutro;
    QLineEdit *DbDI, *DbDtDI, *DBDtDesemb, *DbLocal, *DbCodExp, *crnydtVARMM, *edtCNPJAdquirente;
    QComboBox *DbUF, *cmbxViaTranspDI, *cmbxTipoIntermedio, *dblkpcmxUFAdquirente;
    QLineEdit *DbAdicao, *DBSeqAdicao, *DBCodFab, *DBVlDesc, *edtNrDrawback;
    QPushButton *BtnCopiaISBN, *BtnFicha, *BtnEstoque, *BtnEstFFExt;

protected:
    void formShow() override;
    // Enter is the fields' own (recalculate and confirm); the form adds nothing.
    void FormKeyPress(QChar&) override {}

private:
    void criaComponentes();
    bool inclusao() const;
    void propoePrecos();
    void carregaImportacao();
    void mostraProduto();
    bool declaracaoOK();
    void gravaDeclaracao(int nint);
    void DBFilialClick();

    bool importacao_ = false;
};

} // namespace nvx::sales
