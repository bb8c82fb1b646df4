/*
 * Edits, picks and deletes branches through the shared DM->Filial dataset, on which both the
 * controls and the base form work. Incluir and Alterar first offer the row to parametrosEmpresa;
 * when that returns false they fall back to the base form's verb and fill the record page through
 * mostraFicha. Confirmar then checks the row, stamps the fixed columns and lets the base form
 * finish. With SoAlterar set the form serves a single change: a finished save selects the row and
 * Cancelar closes the window.
 */
#include "parties/tfrmfilial.h"
#include "parties/constantesparte.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_textos.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "parties/cidadesparte.h"
#include "parties/fichaparte.h"
#include "parties/exclusaoparte.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace nvx::parties {

using nvx::core::DM;

namespace {

// Serves both to ask whether the screen is registered and to open it, so the two steps in
// parametrosEmpresa name the same screen.
const QString kTelaEmpresa = QStringLiteral("TFrmEmpr");

// Trims the value because mostraFicha compares it with exact texts such as kEX and "DP", where
// padding blanks would make the match fail.
QString campo(const char* c)
{
    return DM->Filial[QString::fromLatin1(c)].asString().trimmed();
}

} // namespace

// montado_ turns true at the very end, since TabelaMudou uses DBCodigo and the state's handler
// reaches the city controls, which are created after it.
TFrmFilial::TFrmFilial(QWidget* parent) : TFrmManPageControl(&DM->Filial, parent)
{
    setObjectName(QStringLiteral("FrmFilial"));
    setWindowTitle(QStringLiteral("Cadastro de Filiais"));
    setToolTip(QStringLiteral("Cadastro de Filiais"));
    edita_ = nvx::core::DireitoUsuario("EDITAFIL");
    if (!DM->Filial.active())
        DM->Filial.open();
    Modelo()->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("TELCOM")},
                         {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Telefone")});

    QWidget* f = TbsFicha;
    DBCodigo = CampoRotulado(*this, f, "DBCodigo", "CODIGO", 8, 8, "Código:", 60);
    CampoRotulado(*this, f, "DBNome", "NOME", 76, 8, "Nome:", 300);
    CampoRotulado(*this, f, "DBRazSocial", "RAZSOCIAL", 384, 8, "Razão Social:", 300);
    CampoRotulado(*this, f, "DBEndereco", "ENDERECO", 8, 50, "Endereço:", 300);
    CampoRotulado(*this, f, "DBNum", "NUM", 316, 50, "Número:", 60);
    CampoRotulado(*this, f, "DBComplemento", "COMPLEMENTO", 384, 50, "Complemento:", 160);
    CampoRotulado(*this, f, "DBBairro", "BAIRRO", 552, 50, "Bairro:", 160);
    (new QLabel(QStringLiteral("Estado:"), f))->setGeometry(8, 92, 60, 16);
    DBEstado = new QComboBox(f);
    DBEstado->setObjectName(QStringLiteral("DBEstado"));
    DBEstado->addItems(EstadosParte());
    DBEstado->setGeometry(8, 108, 60, 22);
    VinculaCampo(DBEstado, QStringLiteral("ESTADO"));
    connect(DBEstado, &QComboBox::currentTextChanged, this, [this] {
        if (montado_ && Tabela()->editing())
            DBEstadoChange();
    });
    saidaEstado_ = AoSair(DBEstado, [this] { DBEstadoExit(); });
    (new QLabel(QStringLiteral("Cidade:"), f))->setGeometry(76, 92, 60, 16);
    DBCidade = new QComboBox(f);
    DBCidade->setObjectName(QStringLiteral("DBCidade"));
    DBCidade->setGeometry(76, 108, 240, 22);
    // Both columns are written together so that the city's code and name stay a pair. Index -1,
    // which the combo box reports when its list is emptied, is ignored; it has no item to copy and
    // would blank the city of a row being edited.
    connect(DBCidade, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!Tabela()->editing() || i < 0)
            return;
        (*Tabela())[QStringLiteral("CODMUN")] = DBCidade->itemData(i);
        (*Tabela())[QStringLiteral("CIDADE")] = DBCidade->itemText(i);
    });
    // Lies on the same rectangle as DBCidade: a typed name for the state kEX, a list for the
    // others. mostraFicha shows one and hides the other.
    DBNomeCidade = new QLineEdit(f);
    DBNomeCidade->setObjectName(QStringLiteral("DBNomeCidade"));
    DBNomeCidade->setGeometry(76, 108, 240, 22);
    VinculaCampo(DBNomeCidade, QStringLiteral("CIDADE"));
    DBNomeCidade->hide();
    CampoRotulado(*this, f, "DBCEP", "CEP", 324, 92, "CEP:", 80);
    CampoRotulado(*this, f, "DBTelCom", "TELCOM", 412, 92, "Telefone 1", 110);
    CampoRotulado(*this, f, "DBFax", "FAX", 530, 92, "Fax:", 110);
    CampoRotulado(*this, f, "DBContato", "CONTATO", 8, 134, "Contato:", 200);
    CampoRotulado(*this, f, "DBEmail", "EMAIL", 216, 134, "E-mail:", 240);
    CampoRotulado(*this, f, "DBCGC", "CGC", 8, 176, "CNPJ/CPF:", 140);
    CampoRotulado(*this, f, "DBInscr", "INSCR", 156, 176, "Inscr:", 140);
    DBFiliacao = CampoRotulado(*this, f, "DBFiliacao", "FILIACAO", 304, 176, "Depositante", 140);
    DBFiliacao->setToolTip(QStringLiteral("Digite o código da empresa como depositante em Depósito Fechado"));
    EdtPesquisa->clear();
    montado_ = true;
}

TFrmFilial::~TFrmFilial() = default;

void TFrmFilial::formShow()
{
    SoVisualizacao(*this, edita_);
    TFrmManPageControl::formShow();
    AbreRegistro(*this, edita_, SoAlterar);
}

void TFrmFilial::formClose()
{
    TFrmManPageControl::formClose();
    DM->Municipios.close();
}

// The code can be typed only while the row is being inserted; parametrosEmpresa and Excluir later
// find the branch by it.
void TFrmFilial::TabelaMudou(nvx::db::DataSetChange mudanca)
{
    TFrmManPageControl::TabelaMudou(mudanca);
    if (montado_)
        DBCodigo->setEnabled(Tabela()->state() == nvx::db::DataSetState::Insert);
}

// The record page of the current branch: its state's cities, the depositor code of
// the bonded-warehouse branch.
void TFrmFilial::mostraFicha()
{
    nvx::db::Query& f = DM->Filial;
    const QString uf = campo("ESTADO");
    DBNomeCidade->setVisible(uf == kEX);
    DBCidade->setVisible(uf != kEX);
    // A row being inserted counts even if the dataset is still empty, hence editing() beside
    // isEmpty(). With no row the list is filled for a null city code.
    if (f.editing() || !f.isEmpty())
        MostraCidadeParte(f, DBCidade);
    else
        PreencheCidades(DBCidade, QVariant());
    DBFiliacao->setVisible(campo("CODIGO") == QLatin1String("DP"));
}

// The old city code belongs to the previous state, so it is cleared in both cases. The name is
// kept for kEX, where it is free text, and cleared otherwise, to be chosen again from the list.
void TFrmFilial::DBEstadoChange()
{
    nvx::db::Query& f = DM->Filial;
    const QString uf = DBEstado->currentText();
    f[QStringLiteral("CODMUN")] = QVariant();
    if (uf != kEX)
        f[QStringLiteral("CIDADE")] = QVariant();
    mostraFicha();
}

bool TFrmFilial::DBEstadoExit()
{
    return !DM->Filial.editing() || EstadoCadastrado(DBEstado);
}

// An empty code appends a blank row and starts the screen on its insert verb; a code that is found
// is changed. A code without a row, say "03", first gets one posted with FILIAL = "03", so that
// the change verb has a row to work on. True means that the screen was opened, not that anything
// was saved there.
bool TFrmFilial::parametrosEmpresa(const QString& codigo)
{
    if (!nvx::core::telaRegistrada(kTelaEmpresa))
        return false;
    nvx::db::Table& empr = DM->Empr;
    if (!empr.active())
        empr.open();
    if (codigo.isEmpty()) {
        empr.append();
    } else if (!empr.locate(QStringLiteral("FILIAL"), codigo)) {
        empr.append();
        empr[QStringLiteral("FILIAL")] = codigo;
        empr.post();
    }
    nvx::core::abreTela({kTelaEmpresa, {}}, codigo.isEmpty() ? QStringLiteral("BtnIncluirClick")
                                                              : QStringLiteral("BtnAlterarClick"));
    DM->Filial.refresh();
    return true;
}

void TFrmFilial::Incluir()
{
    if (parametrosEmpresa(QString()))
        return;
    TFrmManPageControl::Incluir();
    nvx::db::Query& f = DM->Filial;
    if (!f.editing())
        return;
    f[QStringLiteral("TIPO")] = QStringLiteral("X");
    mostraFicha();
}

// parametrosEmpresa stands last in the test because it opens a screen and needs the code of an
// existing row.
void TFrmFilial::Alterar()
{
    nvx::db::Query& f = DM->Filial;
    if (!f.active() || f.isEmpty() || parametrosEmpresa(campo("CODIGO")))
        return;
    TFrmManPageControl::Alterar();
    if (f.editing())
        mostraFicha();
}

void TFrmFilial::Visualizar()
{
    if (!DM->Filial.active() || DM->Filial.isEmpty())
        return;
    TFrmManPageControl::Visualizar();
    mostraFicha();
}

// A double click picks the row while the form is used for selection; otherwise the EDITAFIL right
// decides between changing and viewing.
void TFrmFilial::GrdManutencaoDblClick()
{
    if (EmSelecao(*this))
        Selecionar();
    else if (edita_)
        Alterar();
    else
        Visualizar();
}

// A failed check returns before any column is stamped and leaves the row in editing, so that it
// can be corrected.
void TFrmFilial::Confirmar()
{
    nvx::db::Query& f = DM->Filial;
    if (f.editing()) {
        if (!ChecaEnderecoDocumentos(f, QStringLiteral("J"), QStringLiteral("O campo ESTADO é obrigatório"), DBCidade))
            return;
        f[QStringLiteral("CADLOCAL")] = QStringLiteral("S");
        f[QStringLiteral("ATIVO")] = QStringLiteral("S");
        f[QStringLiteral("FJ")] = QStringLiteral("J");
        f[QStringLiteral("CONTRIBUINTE")] = true;
        f[QStringLiteral("TIPO")] = QStringLiteral("X");
        // A new row gets its registration date, a changed one its update date, both from the
        // server's clock rather than the workstation's.
        f[f.state() == nvx::db::DataSetState::Insert ? QStringLiteral("DTCAD") : QStringLiteral("DTATUAL")] =
            nvx::core::agoraServidor().date();
    }
    TFrmManPageControl::Confirmar();
    DM->Municipios.close();
    // The test of editing() keeps the form from selecting a row that the base form left unsaved.
    if (SoAlterar && !Tabela()->editing())
        Selecionar();
}

void TFrmFilial::Cancelar()
{
    TFrmManPageControl::Cancelar();
    if (SoAlterar)
        close();
}

// motivo carries the refusal from either step: ParteEmUso before the user is asked, ExcluiParte
// during the deletion. Empty means go on, so the question appears just for a branch that passed
// the first test.
void TFrmFilial::Excluir()
{
    nvx::db::Query& f = DM->Filial;
    if (!f.active() || f.isEmpty())
        return;
    const QString codigo = campo("CODIGO");
    const QString filial = nvx::core::principal().vFilial;
    QString motivo = ParteEmUso(DM->connection(), QStringLiteral("X"), codigo, filial);
    if (motivo.isEmpty()) {
        if (!nvx::ui::confirm(QStringLiteral("Deseja realmente excluir esta filial?"), kAtencao2))
            return;
        motivo = ExcluiParte(DM->connection(), QStringLiteral("X"), codigo, filial);
    }
    if (!motivo.isEmpty()) {
        nvx::ui::warning(motivo, kAtencao2);
        return;
    }
    f.refresh();
}

} // namespace nvx::parties
