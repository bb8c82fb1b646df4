#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace nvx::parties {

class DescontosCliente;
class EntregasContatos;

// "Cadastro de Clientes": the customers of CLIFORN over the data module's Clientes,
// with their delivery addresses, contacts and payment terms, and the customer picker
// of the other screens (DefinirBotoes; SoAlterar opens straight on the current
// customer). The addresses and contacts typed for a new customer stay in memory and
// are written with it, under its new code, when it is saved.
class TFrmCliforn : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmCliforn(QWidget* parent = nullptr);
    ~TFrmCliforn() override;

    void Incluir() override;
    void Alterar() override;
    void Visualizar() override;
    // The checks of a save in their order; the first refusal keeps the record page
    // with what was typed.
    void Confirmar() override;
    void Cancelar() override;
    // Refused while the customer has movements; otherwise the customer and every row
    // under its code go in one transaction.
    void Excluir() override;
    // The picker: "&Alterar" only for a user who may change customers, otherwise
    // "&Visualizar".
    void DefinirBotoes(bool AbIncluir) override;
    void GrdManutencaoDblClick() override;
    // Enter searches while fewer than two rows are listed, else opens (or picks) the
    // current one.
    void EdtPesquisaKeyPress(QChar& Key) override;

    void BtnFiltrarClick();
    void BtnCEPClick();
    void DBFJChange();
    void DBNomeExit();
    void DBCodChange();
    // The state of the main address: the cities of a Brazilian state, the free-text
    // city abroad ("EX"). On leaving, a state missing from TABICMS is refused.
    void DBESTADOChange();
    bool DBESTADOExit();
    // The city shown for an opened record, fixed to the first matching city of its
    // state while editing.
    void MostraCidade();
    // The payment panel from CONDPG.
    void ChCondPg();
    void AVistaClick();

    // Pickers of the record page: specialities (1 or 2), customer type, carrier and
    // country (0 main, 1 billing).
    void BtnEspecClick(int qual);
    void BtnTipoCliClick();
    void BtnTranspClick();
    void BtnPaisClick(int qual);

    bool SoAlterar = false;
    QString vTipoCli;
    int vEntrega = 0;

    // List page.
    QComboBox* TipoPesq;
    QPushButton* BtnFiltrar;
    // Record page.
    QLineEdit* DBCod = nullptr;
    QLineEdit* DBNome;
    QComboBox* DBFJ;
    QComboBox* DBAtivo;
    QLineEdit* DBTipoCLi;
    QPushButton* BtnTipoCli;
    QLabel* LbTipoCli;
    QCheckBox* DBContribuinte;
    QCheckBox* DBEstrangeiro;
    QLabel* CodVorla;
    QTabWidget* PG;
    QLineEdit* DBCEP;
    QPushButton* BtnCEP;
    QComboBox* DBESTADO;
    QComboBox* DBCidade;
    QLineEdit* DBNOMECIDADE;
    QLineEdit* DBNum;
    QLineEdit* DBCGC;
    QLineEdit* DBINSCR;
    QLineEdit* DBRazSocial;
    QLabel* LblEspec1;
    QLabel* LblEspec2;
    QComboBox* DBVendedor;
    QLabel* LblVendedor;
    QSpinBox* DbPais;
    QLabel* LblPais;
    QGroupBox* GBVorlaCard;
    QGroupBox* GBSaldoAdv;
    QLabel* LblSaldoAdv;
    // "Faturamento".
    QDoubleSpinBox* DBDescN;
    QRadioButton* AVista;
    QRadioButton* Parcelado;
    QSpinBox* Parc1;
    QSpinBox* Parc2;
    QSpinBox* Parc3;
    QSpinBox* Parc4;
    QComboBox* Fora;
    QComboBox* DBFPG;
    QComboBox* DBSetBol;
    // "Cobrança".
    QLineEdit* DBTransp;
    QLabel* LblTransp;
    QComboBox* DBFreteCta;
    QComboBox* DBTpCobranca;
    QSpinBox* DBPaisC;
    QLabel* LblPaisC;
    // "Entrega" and "Contatos".
    EntregasContatos& Satelites() { return *satelites_; }
    // "Desc p/Editora" and "Desc p/Livro".
    DescontosCliente& Descontos() { return *descontos_; }

protected:
    void formShow() override;
    void formClose() override;
    void TabelaMudou(nvx::db::DataSetChange mudanca) override;

private:
    struct Opcoes;

    void montaFicha();
    QWidget* montaCadastro();
    QWidget* montaFaturamento();
    QWidget* montaCobranca();
    QWidget* montaContatos();
    QWidget* montaObservacoes();

    bool selecao() const;
    void abreFicha();
    // The contributor box for a legal person, the foreigner box for a natural one.
    void mostraCaixasFJ();
    void carregaCidades();
    // The controls show the row again after the screen wrote into it.
    void mostraCampos();
    void mostraCidadeLivre(bool exterior);
    void refazRotulos();
    void mostraVorla();
    void lembraFaturamento();
    bool faturamentoMudou() const;
    void carregaOpcoes();
    void limpaSatelites();
    QWidget* linha(QWidget* pai, int x, int y, const char* rotulo, QWidget* campo, int largura);
    // An edit bound to a column of the customer row, as wide as the column allows.
    QLineEdit* texto(QWidget* pai, const char* nome, const QString& campo);

    std::vector<std::unique_ptr<Opcoes>> opcoes_;
    std::unique_ptr<EntregasContatos> satelites_;
    std::unique_ptr<QObject> saidaEstado_;
    std::unique_ptr<DescontosCliente> descontos_;
    QString docArquivado_;
    std::vector<QVariant> faturamento_;
    bool edita_ = false;
    bool carregando_ = false;
};

} // namespace nvx::parties
