/*
 * Lets the user choose customers with titles in a period and produces their collection letters or
 * a spreadsheet. BtnFiltrarClick loads the customers into CartaQuery with their starting marks.
 * Printing, preview and spreadsheet each call CriaTabela first, which gathers the marked codes and
 * has Carta filled for them. Carta is thus rebuilt on every output, and an empty Carta ends it
 * with a warning. The dates and person type are read from the screen at that moment through
 * criterios().
 */
#include "receivables/tfrmcartacobranca.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/listamarcacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/ui/ui.h"
#include "receivables/planilhacobranca.h"
#include "receivables/telacobranca.h"
#include "receivables/tfrmrcarta.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::receivables {

using core::DM;

namespace {

// Used as window title and process label; textos() then takes the window title as the title of the
// letter.
const QString kCaption_cartacobranca = QStringLiteral("Carta de Cobrança");
// The field of CartaQuery's list that holds the mark: "S" when marked, empty when not. The list,
// the filter and CriaTabela all go by this name.
const QString kMarca = QStringLiteral("IMP");

} // namespace

TFrmcartaCobranca::TFrmcartaCobranca(QWidget* parent) : core::TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmcartaCobranca"));
    setWindowTitle(kCaption_cartacobranca);
    LblProcesso->setText(kCaption_cartacobranca);
    resize(760, 480);
    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    auto* g = new QGridLayout;
    EdtInicio = CampoCriterio(g, new QLineEdit(corpo), "EdtInicio", "Período:", 0);
    EdtFim = CampoCriterio(g, new QLineEdit(corpo), "EdtFim", "a", 1);
    Pessoa = new core::GrupoRadio(corpo, "Pessoa", "Pessoa", {"Ambos", "P Física", "P Jurídica"}, 0);
    g->addWidget(Pessoa, 0, 2, 2, 1);
    BtnFiltrar = CampoCriterio(g, core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar", 5, "Filtra os lançametos"), "BtnFiltrar", "", 3);
    BtnFiltrar->setAutoDefault(false);
    auto* g2 = new QGridLayout;
    Contato = CampoCriterio(g2, new QLineEdit(corpo), "Contato", "Contato:", 0);
    Tel = CampoCriterio(g2, new QLineEdit(corpo), "Tel", "Tel:", 1);
    Email = CampoCriterio(g2, new QLineEdit(corpo), "Email", "Email:", 2);
    v->addLayout(g);
    v->addLayout(g2);
    // The function gives the list the amount of a row, here the customer's VALOR, for its totals.
    CartaQuery = new core::ListaMarcacao(corpo, QStringLiteral("DBGCarta"), kMarca, QStringLiteral("QTDE"),
                                         [](db::DataSet& l) { return l[QStringLiteral("VALOR")].asFloat(); });
    using C = core::ListaMarcacao::Coluna;
    CartaQuery->setColunas({C{QStringLiteral("CODIGO"), QStringLiteral("Código")}, C{QStringLiteral("NOME"), QStringLiteral("Nome")},
                            C{QStringLiteral("VALOR"), QStringLiteral("Saldo"), core::ListaMarcacao::Formato::Valor},
                            C{kMarca, QStringLiteral("Imp")}});
    CartaQuery->setLegendas(QStringLiteral("&Todos"), QStringLiteral("&Desmarca"));
    CartaQuery->BtnMTodos->setText(QStringLiteral("&Desmarca"));
    CartaQuery->BtnMTodos->setToolTip(QStringLiteral("Marca/Desmarca todos"));
    CartaQuery->Grade->setToolTip(QStringLiteral("Clique 2 vezes para Marcar/Desmarcar"));
    v->addWidget(CartaQuery, 1);
    // Relies on the base form's layout being a QVBoxLayout; the criteria and list go above its
    // existing content and take the spare height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);

    BtnXLS = core::CriaBotao(Panel1, "BtnXLS", "&Planilha", 0, "Gerar Planilha Excel");
    // Placed by hand beside BtnSair, 92 pixels to its right and with the same size, so it follows
    // BtnSair if that button's position changes in the base form.
    BtnXLS->setGeometry(BtnSair->x() + 92, BtnSair->y(), BtnSair->width(), BtnSair->height());
    // BtnVisClick tells printing from preview by its sender, so BtnImp passes itself.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnXLS, [this] { BtnXLSClick(); });
    // Comes last because it writes into the date fields created above.
    FormCreate();
}

TFrmcartaCobranca::~TFrmcartaCobranca() = default;

// Proposes the last 30 days by the server's date, not the workstation's: on 31/03/2024 the period
// runs from 01/03/2024 to 31/03/2024.
void TFrmcartaCobranca::FormCreate()
{
    const QDate hoje = core::agoraServidor().date();
    EdtInicio->setText(hoje.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
    EdtFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
}

// The results of the date conversions are not tested here; BtnFiltrarClick checks the fields with
// DatasValidas before calling. Pessoa goes as its position: 0 both, 1 natural persons, 2
// companies.
CriteriosCarta TFrmcartaCobranca::criterios() const
{
    CriteriosCarta c;
    Bib::TentaConverteData(EdtInicio->text(), &c.inicio);
    Bib::TentaConverteData(EdtFim->text(), &c.fim);
    c.pessoa = Pessoa->currentIndex();
    return c;
}

void TFrmcartaCobranca::BtnFiltrarClick()
{
    if (!DatasValidas(EdtInicio, EdtFim))
        return;
    db::Query q(&DM->connection());
    AbreClientesCarta(q, criterios());
    // Each customer starts marked as its registry says.
    CartaQuery->carrega(q, [](db::DataSet& l) {
        l[kMarca] = l[QStringLiteral("ATIVO")].asString().trimmed() == QLatin1String("S") ? QStringLiteral("S") : QString();
    });
    // The marks were written straight into the rows during loading, so the totals are worked out
    // afterwards.
    CartaQuery->recalcula();
    CartaQuery->BtnMTodos->setText(QStringLiteral("&Desmarca"));
}

// Collects the codes of the rows marked "S" and rebuilds Carta from them. A list not yet opened
// gives no codes; the callers then look at Carta.isEmpty() rather than at the marks.
void TFrmcartaCobranca::CriaTabela()
{
    QStringList codigos;
    db::DataSet& l = CartaQuery->Lista;
    if (l.active()) {
        // The loop moves the list's current record, so its position is kept and restored for the
        // user. An empty list has no position to go back to, hence the test for more than 0.
        const int atual = l.recNo();
        for (l.first(); !l.eof(); l.next())
            if (l[kMarca].asString() == QLatin1String("S"))
                codigos << l[QStringLiteral("CODIGO")].asString();
        if (atual > 0)
            l.setRecNo(atual);
    }
    CriaTabelaCarta(DM->connection(), Carta, criterios(), codigos);
}

TextosCarta TFrmcartaCobranca::textos() const
{
    db::Query e(&DM->connection());
    e.setSql(QStringLiteral("select nome, cidade from empresa where filial=:filial"));
    e.setParam(QStringLiteral("filial"), core::principal().vFilial);
    e.open();
    const QDate hoje = core::agoraServidor().date();
    TextosCarta t;
    t.titulo = windowTitle();
    // The locale is fixed so that the month comes out in Portuguese on any workstation. The quotes
    // keep the d of "de" from being read as a day code: 5 March 2024 gives "05 de março de 2024"
    // after the city and a comma.
    t.dtCarta = e[QStringLiteral("CIDADE")].asString().trimmed() + QStringLiteral(", ")
                + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(hoje, QStringLiteral("dd 'de' MMMM 'de' yyyy"));
    t.contato = QStringLiteral("Contato: ") + Contato->text().trimmed() + QStringLiteral("  Telefone: ") + Tel->text().trimmed();
    t.email = QStringLiteral("Email: ") + Email->text().trimmed();
    t.empresa = e[QStringLiteral("NOME")].asString().trimmed();
    return t;
}

// Serves both buttons: with BtnImp as sender it prints, with any other it opens the preview.
// Prepara runs before either.
void TFrmcartaCobranca::BtnVisClick(QObject* Sender)
{
    CriaTabela();
    if (Carta.isEmpty()) {
        ui::warning(QStringLiteral("Não existem registros marcados"));
        return;
    }
    TFrmRCarta r(Carta, textos());
    r.Prepara();
    if (Sender == BtnImp)
        r.Imprime();
    else
        r.QRPreview();
}

// Exports the titles in Carta, the same table the letters are built from, so the marks and
// criteria decide both in the same way.
void TFrmcartaCobranca::BtnXLSClick()
{
    CriaTabela();
    if (Carta.isEmpty()) {
        ui::warning(QStringLiteral("Não existem registros marcados"));
        return;
    }
    // Typed by column: a document or order code keeps its zeros.
    PlanilhaCobranca p;
    p.linhaCabecalho = 0;
    // These columns use the field name itself as heading.
    for (const char* campo : {"cliforn", "nome", "endereco", "num", "complemento", "bairro"})
        p.colunas.push_back({QLatin1String(campo), QLatin1String(campo)});
    p.colunas.push_back({QStringLiteral("cidade"), QStringLiteral("Cidade")});
    p.colunas.push_back({QStringLiteral("estado"), QStringLiteral("Estado")});
    p.colunas.push_back({QStringLiteral("cep"), QStringLiteral("CEP")});
    p.colunas.push_back({QStringLiteral("contato"), QStringLiteral("contato")});
    p.colunas.push_back({QStringLiteral("Email"), QStringLiteral("Email")});
    // The flags after the heading go by position: the second is set for the order number, the
    // third for the due date and the first for the amount. Columns without flags keep the
    // defaults.
    p.colunas.push_back({QStringLiteral("NPED"), QStringLiteral("NPED"), false, true});
    for (const char* campo : {"fpg", "ndocto", "compl"})
        p.colunas.push_back({QLatin1String(campo), QLatin1String(campo)});
    p.colunas.push_back({QStringLiteral("dtpgto"), QStringLiteral("dtpgto"), false, false, true});
    p.colunas.push_back({QStringLiteral("vlpgto"), QStringLiteral("vlpgto"), true});
    p.colunas.push_back({QStringLiteral("Imprime"), QStringLiteral("Imprime")});
    ExportaPlanilhaCobranca(Carta, p);
}

} // namespace nvx::receivables
