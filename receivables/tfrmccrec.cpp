/*
 * Collects the criteria for receivable titles and shows the result as a report or writes it to a
 * spreadsheet. FormShow fills the code lists and then calls BtnLimparClick for the starting
 * values. Both outputs go through GeraSQL, which checks the period, reads the screen through
 * criterios() and opens CRec; they continue only when it returns true. The report and the
 * spreadsheet then read that same CRec. Change handlers keep the descriptive labels in step with
 * the codes, and DbFPGChange also decides whether the bank and portfolio list can be used.
 */
#include "receivables/tfrmccrec.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"
#include "receivables/listasetbol.h"
#include "receivables/planilhacobranca.h"
#include "receivables/telacobranca.h"
#include "receivables/tfrmrcrec.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::receivables {

using core::DM;

namespace {

const QString kCaption = QStringLiteral("Contas a Receber");

// The first two characters are the code: " BRX" gives "BR", and a blank field gives an empty code.
QString codigo(const QComboBox* c)
{
    return c->currentText().trimmed().left(2);
}

} // namespace

TFrmCcrec::TFrmCcrec(QWidget* parent) : core::TFrmModFiltro(parent), CRec(&DM->connection())
{
    setObjectName(QStringLiteral("FrmCcrec"));
    setWindowTitle(kCaption);
    LblProcesso->setText(kCaption);
    resize(900, 420);
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    EdtInicio = CampoCriterio(g, new QLineEdit(corpo), "EdtInicio", "Período:", 0);
    EdtFim = CampoCriterio(g, new QLineEdit(corpo), "EdtFim", "a", 1);
    TpData = new core::GrupoRadio(corpo, "TpData", "Data", {"Vencimento", "Emissão", "Dt Baixa"}, 0);
    g->addWidget(TpData, 0, 2, 2, 1);
    DBCF = CampoCriterio(g, new QLineEdit(corpo), "DBCF", "Cliente", 3);
    BtnCF = CampoCriterio(g, core::CriaBotao(corpo, "BtnCF", "&C"), "BtnCF", "", 4);
    BtnCF->setAutoDefault(false);
    LblCF = CampoCriterio(g, core::CriaRotulo(corpo, "LblCF", "Todos os clientes"), "LblCF", "", 5);
    // Adds a combo to the first grid with a minimum width, so it stays usable while its list is
    // still empty.
    const auto lista = [&](const char* nome, const char* titulo, int col) {
        auto* c = CampoCriterio(g, new QComboBox(corpo), nome, titulo, col);
        c->setMinimumWidth(60);
        return c;
    };
    auto* g2 = new QGridLayout;
    DbFPG = CampoCriterio(g2, new QComboBox(corpo), "DbFPG", "Tipo 1", 0);
    LblFpg = CampoCriterio(g2, core::CriaRotulo(corpo, "LblFpg", "Todos os tipos de recebimento"), "LblFpg", "", 1);
    DBFpg2 = CampoCriterio(g2, new QComboBox(corpo), "DBFpg2", "Tipo 2", 2);
    LblFpg2 = CampoCriterio(g2, core::CriaRotulo(corpo, "LblFpg2", "Todos os tipos de recebimento"), "LblFpg2", "", 3);
    DBSetBol = CampoCriterio(g2, new QComboBox(corpo), "DBSetBol", "Bco/Cart:", 4);
    LblSetBol = CampoCriterio(g2, core::CriaRotulo(corpo, "LblSetBol"), "LblSetBol", "", 5);
    DBVend = lista("DBVend", "Vendedor", 6);
    LblVend = CampoCriterio(g, core::CriaRotulo(corpo, "LblVend", "Todos os vendedores"), "LblVend", "", 7);
    auto* g3 = new QGridLayout;
    EdtEscola = CampoCriterio(g3, new QLineEdit(corpo), "EdtEscola", "Escola", 0);
    BtnEscola = CampoCriterio(g3, core::CriaBotao(corpo, "BtnEscola", "&E", 0, "Cadastro de Escolas"), "BtnEscola", "", 1);
    BtnEscola->setAutoDefault(false);
    LblEscola = CampoCriterio(g3, core::CriaRotulo(corpo, "LblEscola", "Todas as escolas"), "LblEscola", "", 2);
    DBNDocto = CampoCriterio(g3, new QLineEdit(corpo), "DBNDocto", "Nr Docto", 3);
    Tipo = new core::GrupoRadio(corpo, "Tipo", "Mostrar títulos:", {"&Em Aberto", "&Recebidos", "&Todos"}, 0);
    DocImp = new core::GrupoRadio(corpo, "DocImp", "Mostrar",
                                  {"T&odos  os títulos", "Com Docto Im&presso", "Se&m Docto Impresso"}, 0);
    Pessoa = new core::GrupoRadio(corpo, "Pessoa", "Pessoa", {"&Ambas", "&Física", "&Jurídica"}, 0);
    Grupo = new core::GrupoRadio(corpo, "Grupo", "Classificação:", {"Agrupado por &Data", "Agrupado por &Cliente"}, 0);
    auto* radios = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Tipo, DocImp, Pessoa, Grupo})
        radios->addWidget(w);
    auto* v = new QVBoxLayout;
    v->addWidget(corpo);
    v->addLayout(g2);
    v->addLayout(g3);
    v->addLayout(radios);
    // Relies on the base form's layout being a QVBoxLayout; the criteria are placed above its
    // existing content.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, v, 1);

    BtnLimpar = core::CriaBotao(Panel1, "BtnLimpar", "&Limpar", 10);
    BtnXLS = core::CriaBotao(Panel1, "BtnXLS", "&Planilha", 0, "Criar Planilha");
    BtnLimpar->setGeometry(BtnSair->x() - 200, BtnSair->y(), BtnSair->width(), BtnSair->height());
    BtnXLS->setGeometry(BtnSair->x() - 100, BtnSair->y(), BtnSair->width(), BtnSair->height());
    // BtnVisClick prints only when it receives BtnImp as sender.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnXLS, [this] { BtnXLSClick(); });
    Liga(BtnEscola, [this] { BtnEscolaClick(); });
    LigaCliente(this, BtnCF, DBCF, LblCF);
    // Both combos share one handler, because the state of DBSetBol depends on the two codes
    // together. The signal also fires while a code is being typed.
    for (QComboBox* c : {DbFPG, DBFpg2})
        connect(c, &QComboBox::currentTextChanged, this, [this] { core::Protegido([this] { DbFPGChange(); }); });
    connect(DBSetBol, &QComboBox::currentIndexChanged, this, [this] {
        const ItemSetBol s = SetBolEscolhido(DBSetBol);
        LblSetBol->setText(s.codigo.isEmpty() ? QString() : s.nome + QStringLiteral("  Conta: ") + s.conta);
    });
    connect(DBVend, &QComboBox::currentIndexChanged, this, [this] {
        // The item text holds the seller's code and the item data the name, as loaded by
        // EncheCodigos. A blank code means all sellers.
        const QString nome = DBVend->currentData().toString().trimmed();
        LblVend->setText(DBVend->currentText().trimmed().isEmpty() ? QStringLiteral("Todos os vendedores") : nome);
    });
    connect(EdtEscola, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtEscolaChange(); }); });
    // Option 2 is the write-off date, which only makes sense for received titles, so Tipo moves to
    // "Recebidos". idClicked comes from the user's click, not from a change made by code, and the
    // user may still pick another Tipo afterwards.
    connect(TpData->grupo(), &QButtonGroup::idClicked, this, [this](int id) {
        if (id == 2)
            Tipo->setCurrentIndex(1);
    });
    core::LISTA_IMAGENS(this);
}

TFrmCcrec::~TFrmCcrec() = default;

// The lists are filled first because BtnLimparClick, called last, selects their first entries.
void TFrmCcrec::FormShow()
{
    // The active receivable forms only.
    for (QComboBox* c : {DbFPG, DBFpg2}) {
        EncheCodigos(c, QStringLiteral("select codigo, nome from fpg where ctarec=? and ativo=? order by codigo"), {true, true});
        // Lets the user type the code as well as pick it, which is why DbFPGChange has to cope
        // with partial codes.
        c->setEditable(true);
    }
    EncheCodigos(DBVend, QStringLiteral("select codigo, nome from vendedor order by codigo"));
    CarregaSetBol(DBSetBol);
    BtnLimparClick();
}

void TFrmCcrec::BtnLimparClick()
{
    const QDate hoje = core::agoraServidor().date();
    EdtInicio->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    EdtFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    Grupo->setCurrentIndex(0);
    Tipo->setCurrentIndex(0);
    DocImp->setCurrentIndex(0);
    DBCF->clear();
    // Set after DBCF is cleared, so this text stands whatever the change of DBCF wrote to the
    // label.
    LblCF->setText(QStringLiteral("Todos os clientes"));
    DbFPG->setCurrentIndex(0);
    DBFpg2->setCurrentIndex(0);
    // Selecting entry 0 may show a code in the editable field. Emptying the text is what makes the
    // criterion mean all types.
    DbFPG->setCurrentText(QString());
    DBFpg2->setCurrentText(QString());
    DBVend->setCurrentIndex(0);
    LblVend->setText(QStringLiteral("Todos os vendedores"));
    // The combos signal only a real change of text. The direct call sets the labels and DBSetBol
    // even when both fields were already blank.
    DbFPGChange();
}

// Refreshes both type labels and allows DBSetBol only while one of the two codes is "BR".
// Comparison is exact, so "br" does not enable it.
void TFrmCcrec::DbFPGChange()
{
    const auto nome = [](QComboBox* c, QLabel* l) {
        const QString cod = codigo(c);
        // Looks up the name only for a complete code. A blank field reads as all types, while "B"
        // alone or an unknown code leaves the label empty.
        const int i = cod.size() == 2 ? c->findText(cod) : -1;
        l->setText(cod.isEmpty() ? QStringLiteral("Todos os tipos de recebimento")
                                 : i >= 0 ? c->itemData(i).toString().trimmed() : QString());
    };
    nome(DbFPG, LblFpg);
    nome(DBFpg2, LblFpg2);
    DBSetBol->setEnabled(codigo(DbFPG) == QLatin1String("BR") || codigo(DBFpg2) == QLatin1String("BR"));
}

// The school is looked up from the sixth character on; a shorter or unknown code blanks the label.
void TFrmCcrec::EdtEscolaChange()
{
    const QString cod = EdtEscola->text().trimmed();
    if (cod.size() >= 6 && Bib::AchaEscola(cod))
        LblEscola->setText(DM->Escolas[QStringLiteral("NOME")].asString().trimmed());
    else
        LblEscola->clear();
}

// Offers the customers of cliforn whose tipo_cli is 'I'. When nothing is chosen, the field and its
// label stay as they were.
void TFrmCcrec::BtnEscolaClick()
{
    QString cod, nome;
    if (!core::escolheNoCadastro(QStringLiteral("Cadastro de Escolas"),
                                 QStringLiteral("select codigo, nome from cliforn where tipo='C' and tipo_cli='I' order by nome"),
                                 cod, nome, this))
        return;
    // This runs EdtEscolaChange, which rewrites or clears LblEscola, so the chosen name is written
    // after it.
    EdtEscola->setText(cod.trimmed());
    LblEscola->setText(nome.trimmed());
}

// Gathers the screen into one value used for the query and for the report's headings. Radio groups
// go as their position, so the order of their options in the constructor is part of the meaning:
// tipo 0 is open, 1 received, 2 all.
CriteriosCcrec TFrmCcrec::criterios() const
{
    CriteriosCcrec c;
    Bib::TentaConverteData(EdtInicio->text(), &c.inicio);
    Bib::TentaConverteData(EdtFim->text(), &c.fim);
    c.tpData = TpData->currentIndex();
    c.cliforn = DBCF->text().trimmed();
    c.nomeCliente = LblCF->text().trimmed();
    c.fpg1 = codigo(DbFPG);
    c.fpg2 = codigo(DBFpg2);
    // A bank and portfolio picked earlier stays visible in the disabled combo; testing the state
    // keeps it out of the query when neither type is "BR".
    if (DBSetBol->isEnabled()) {
        c.setbol = SetBolEscolhido(DBSetBol).codigo;
        c.rotuloSetBol = LblSetBol->text();
    }
    c.vendedor = DBVend->currentText().trimmed();
    c.escola = EdtEscola->text().trimmed();
    c.tipo = Tipo->currentIndex();
    c.docImp = DocImp->currentIndex();
    c.pessoa = Pessoa->currentIndex();
    c.grupo = Grupo->currentIndex();
    c.ndocto = DBNDocto->text().trimmed();
    c.filial = core::principal().vFilial;
    return c;
}

// Opens CRec and returns whether there is anything to show. A document number is enough by itself,
// so the period is checked only when DBNDocto is blank.
bool TFrmCcrec::GeraSQL()
{
    if (DBNDocto->text().trimmed().isEmpty() && !DatasValidas(EdtInicio, EdtFim))
        return false;
    if (AbreContasReceber(CRec, criterios()))
        return true;
    ui::warning(u8("Não existem registros que atendem a estes critérios"));
    return false;
}

void TFrmCcrec::BtnVisClick(QObject* Sender)
{
    if (!GeraSQL())
        return;
    // Read again for the titles; grupo 1 is "Agrupado por Cliente" and makes the report group by
    // customer.
    const CriteriosCcrec c = criterios();
    TFrmRCrec r(CRec, c.grupo == 1, windowTitle(), TituloContasReceber(c), SubtituloContasReceber(c));
    if (Sender == BtnImp)
        r.Imprime();
    else
        r.QRPreview();
}

// Runs the query anew, so the spreadsheet follows the criteria now on the screen and not those of
// an earlier report.
void TFrmCcrec::BtnXLSClick()
{
    if (!GeraSQL())
        return;
    PlanilhaCobranca p;
    p.linhaCabecalho = 0;
    const auto texto = [](const char* campo, const char* titulo) {
        return ColunaPlanilha{QString::fromLatin1(campo), QString::fromLatin1(titulo)};
    };
    // Headings do not always match the fields: TELRES goes out as TEL1, TELCOM as TEL2 and the
    // field TEL2 as TEL3. DTPGTO and VLPGTO are headed as due date and due amount. The flags after
    // the heading go by position, set here for the order number, the date and the amount.
    p.colunas = {texto("CLIFORN", "CODIGO"), texto("NOME", "NOME"), texto("ENDERECO", "ENDERECO"),
                 texto("NUM", "NUMERO"), texto("COMPLEMENTO", "COMPLEMENTO"), texto("BAIRRO", "BAIRRO"),
                 texto("CIDADE", "CIDADE"), texto("ESTADO", "ESTADO"), texto("CEP", "CEP"), texto("EMAIL", "EMAIL"),
                 texto("TELRES", "TEL1"), texto("TELCOM", "TEL2"), texto("TEL2", "TEL3"), texto("CELULAR", "CELULAR"),
                 texto("NF", "NFISCAL"), {QStringLiteral("NPED"), QStringLiteral("PEDIDO"), false, true},
                 texto("COMPL", "PARC"), texto("NROBANCO", "BOLETO"),
                 {QStringLiteral("DTPGTO"), QStringLiteral("DTVENCTO"), false, false, true},
                 {QStringLiteral("VLPGTO"), QStringLiteral("VLVENCTO"), true}};
    ExportaPlanilhaCobranca(CRec, p);
}

} // namespace nvx::receivables
