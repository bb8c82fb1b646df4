#pragma once
#include "consignment/schools/entradalista.h"
#include "core/forms/tfrmmanpagecontrol.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QTableView;
class QLineEdit;
class QPushButton;

namespace nvx::consignment {

// "Listas": the school book lists (CTRLISTA with the institution's name, the data
// module's Lista), found by list number, institution and grade. From the main menu
// it keeps them: the record page edits one list's items in DM->AuxLista and saves
// header and items as one step. After DefinirBotoes it is the list picker of the
// order screens: the chosen list is the current row of Lista.
class TFrmLista : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmLista(QWidget* parent = nullptr);

    void Incluir() override;
    void Alterar() override;
    void Excluir() override;
    void Confirmar() override;
    void Cancelar() override;
    // "Atualizar &$": the automatic price update of the lists that allow it.
    void Visualizar() override;

    // The product search of the item entry row.
    void BtnPesqtitClick();
    // Item entry, change, deletion and the general discount.
    void BtnIncClick();
    void BtnAltClick();
    void BtnExcClick();
    void BtnDescClick();
    // "Imprimi&r": the list on the record page; "Im&primir": every list of the school
    // filtered, those without items skipped.
    void BtnImprimirClick();
    void BtnImpEscolaClick();

    // Running values of the list on the record page.
    double Total = 0;
    double TotalPrCapa = 0;
    int QtdeItens = 0;

    // Reopens Lista: a list number alone; else an institution's lists, with a grade
    // text only the grades containing it; else every list of a grade text; else all.
    // Ordered by institution name, then grade.
    void Filtrar();
    // Enter in the grade criterion selects, as a double click does.
    void EdtPesquisaChange() override {}

    QLineEdit* DBCF;
    QPushButton* BtnF;
    QLabel* LblNomeEscola;
    QLineEdit* DBNLista;
    QPushButton* BtnFiltrar;
    QPushButton* BtnImpEscola;

    // Record page.
    QLineEdit* DBCliforn;
    QPushButton* BtnI;
    QLabel* LblNomeInst;
    QLineEdit* DBSerie;
    QLabel* LblNLista;
    QLabel* LblData;
    QLabel* LblUsuario;
    QCheckBox* DBAtualPr;
    QLineEdit* EdtCod;
    QLineEdit* EdtAutor;
    QLineEdit* EdtTit;
    QRadioButton* RBInicio;
    QRadioButton* RBChave;
    QPushButton* BtnPesqtit;
    QLineEdit* EdtQtde;
    QLineEdit* EdtDesc;
    QLineEdit* EdtPrUnit;
    QPushButton* BtnInc;
    QTableView* GrdItens;
    QPlainTextEdit* DBObs;
    QLabel* LblQtde;
    QLabel* LblTotal;
    QPushButton* BtnAlt;
    QPushButton* BtnExc;
    QPushButton* BtnDesc;
    QPushButton* BtnImprimir;

protected:
    void formShow() override;
    // A list on the record page with unsaved changes is asked about before closing.
    bool HaDadosDigitados() const override;
    void formClose() override;

private:
    void mostraEscola();
    void montaFicha();
    void MostraLista(int nped);
    void mostraTotais();
    void limpaEntrada();
    void fechaItens();
    // Previews the list loaded in AuxLista: positive quantities first, each group by
    // description.
    void imprime(const QString& nomeEscola);
    // Lista again with the current criteria, on the list `nped` when it shows.
    void refiltra(int nped);

    int nped_ = 0; // 0 for a list not yet saved
    struct Lido {
        QString serie, obs, usuario;
        double vlped = 0;
        bool atualpr = false;
    } lido_;
    CamposEntrada entrada() const;
    LinhaEntrada linha_;
    // The product the last search took.
    ProdutoEntrada produto_;
};

// Registers the schools' screens: "TFrmLista" as the registry of the main menu and
// as the list picker (which answers the chosen list's NPED), and "TFrmSerie".
void registraTelas();

} // namespace nvx::consignment
