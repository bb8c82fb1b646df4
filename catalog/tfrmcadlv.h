#pragma once
#include "catalog/camposficha.h"
#include "core/forms/tfrmmanpagecontrol.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace nvx::db {
class Query;
}

namespace nvx::catalog {

// "Cadastro de Produtos": the product registry over LIVROS. The list page searches
// by code/ISBN or by criteria into DM->PesqLv; the record page edits one product in
// DM->LV (its controls are bound here, not through the base form, whose Tabela is
// the list). Saving validates the ISBN/EAN and the required fields, generates the
// code when asked, writes the user log, keeps the marketplaces, the used-book row
// and the stock rows in step and, for a product set out of print, settles what is
// pending for it when the user agrees.
class TFrmCadLv : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmCadLv(QWidget* parent = nullptr);
    ~TFrmCadLv() override;

    void Incluir() override;
    void Alterar() override;
    void Excluir() override;
    void Visualizar() override;
    void Confirmar() override;
    void Cancelar() override;
    void EdtPesquisaKeyPress(QChar& Key) override;

    // List page.
    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnUsadoClick();
    void EdtEditChange();
    void EdtPesqStChange();
    void EdtEspecChange();

    // Record page.
    void DBCodExit();
    void DBISBNExit();
    void BtnISBNClick();
    void BtnCalcPrVendaClick();
    void BtnTipoProdClick();
    void RGTipoClick();
    // Toggles the tick of a condition detail and stores it at once.
    void GrdDblClick(int linha);
    void BtnConservacaoClick();

    // Own operations.
    void AbreLv(const QString& nbook);
    QString NovoNbook(const QString& autor);
    static QString LetrasAutor(const QString& autor);
    bool ExisteProd(const QString& coluna, const QString& valor);
    void CopiaProduto(const QString& nbook);
    void MostraUsados();
    // The type and section of an NCM: "4901" (printed books) is a book of section
    // "1", any other the first type of that fiscal class; false when none.
    static bool AchaTpProd(const QString& ncm, QString& tipo, QString& secao);

    // The mode and result fields of a single-record run.
    bool SoIncluir = false;
    bool SoAlterar = false;
    bool Importacao = false;
    bool ImportacaoEV = false;
    bool ImpAuxPlan = false;
    QString vNbook, vISBN1, vStatus;
    double vPrecoAnt = 0;

    // List page criteria.
    QLineEdit* EdtAutor;
    QLineEdit* EdtTitulo;
    QLineEdit* EdtEdit;
    QLineEdit* EdtPesqST;
    QLineEdit* EdtEspec;
    QLabel* LblEdit;
    QLabel* LblPesqSt;
    QLabel* LblEspec;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;
    QPushButton* BtnUsado;

    // Record page.
    QTabWidget* PgcFicha;
    QWidget* TbsCadastro;
    QWidget* TbsConservacao;
    QComboBox* RGTipo;
    QLineEdit* DBCod;
    QLineEdit* DBISBN;
    QLineEdit* DBEdit;
    QLineEdit* DbForn;
    QLineEdit* DBAuthor;
    QLineEdit* DBAutor;
    QLineEdit* DBTitle;
    QLineEdit* DBEdition;
    QLineEdit* DBAno;
    QLineEdit* DBVolume;
    QLineEdit* DBEspec;
    QLineEdit* DbEspec2;
    QLineEdit* DbEspec3;
    QLineEdit* DBStatus;
    QLineEdit* DBTipoProd;
    QLineEdit* DBSecao;
    QLineEdit* DBMoeda;
    QLineEdit* DBList;
    QLineEdit* DBSellPr;
    QLineEdit* DBPrCusto;
    QLineEdit* DBPeso;
    QLineEdit* DBNsuppl;
    QPlainTextEdit* DBConservacao;
    QTableView* Grd;
    QLabel* LblEditora;
    QLabel* LblForn;
    QLabel* LblEspec1;
    QLabel* LblEspec2;
    QLabel* LblEspec3;
    QLabel* LblStatus;
    QLabel* LblTipoProd;
    QPushButton* BtnISBN;
    QPushButton* BtnCalcPrVenda;
    QPushButton* BtnTipoProd;
    QPushButton* BtnConservacao;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool HaDadosDigitados() const override;
    void formClose() override;
    void showEvent(QShowEvent* event) override;

private:
    void monta();
    QLineEdit* campo(QWidget* pai, const char* nome, const QString& coluna, int x, int y, int largura);
    // The open product shown in the record controls, and a control typed into
    // written to the product.
    void carregaFicha();
    void grava(QLineEdit* edit);
    // The code registry of statuses or specialties as a picker; the code chosen goes
    // into `destino` as if typed there, and the focus with it.
    enum CadCodigos { CadStatus, CadEspec };
    void escolheCodigo(QLineEdit* destino, CadCodigos cadastro);
    // The supplier registry as a picker, insertion allowed; the code chosen goes into
    // `destino` as if typed there, and the focus with it.
    void escolheFornecedor(QLineEdit* destino);
    void atualizaRotulos();
    void preencheImportacao();
    void preencheEV();
    void preencheAuxPlan();
    void editoraPorNome(const QString& nome);
    void defineTipo(const QString& status);
    void encerraFicha();
    void focaErro(QWidget* controle, const QString& mensagem);

    CamposFicha campos_;
    bool carregando_ = false;
    bool digitado_ = false;
    bool visualizando_ = false;
    bool mostrado_ = false;
    // The product ExisteProd found, kept for the message and the copy.
    std::unique_ptr<nvx::db::Query> existente_;
};

} // namespace nvx::catalog
