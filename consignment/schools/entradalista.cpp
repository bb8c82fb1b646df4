/*
 * Lets a user search for a book, type quantity, discount and price, and append the result to the
 * shared in-memory list DM->AuxLista. CriaLinhaEntrada wires the widgets to two callbacks; the
 * search fills a ProdutoEntrada that the inclusion must receive, because price ceiling, currency
 * and product code come from it rather than from the fields. AlteraItemLista and
 * DescontoGeralLista work on the list afterwards. The running totals belong to the caller: an
 * inclusion returns the amounts to add, while the other two write to the caller's variables.
 */
#include "consignment/schools/entradalista.h"
#include "catalog/tfrmpesqtit.h"
#include "consignment/schools/tfrmaltlista.h"
#include "consignment/schools/tfrmdesclista.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/componentes.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "stock/estoque/linhaestoque.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace nvx::consignment {

using nvx::core::DM;

namespace {

// The label goes through fromUtf8 because captions carry accents; the object name is plain ASCII.
// The field is a child of `pai`, which deletes it.
QLineEdit* campoEntrada(QWidget* pai, QHBoxLayout* lay, const char* rotulo, const char* nome, int largura)
{
    lay->addWidget(new QLabel(QString::fromUtf8(rotulo), pai));
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setFixedWidth(largura);
    lay->addWidget(e);
    return e;
}

} // namespace

// `v` is zeroed before the test, so an empty field leaves 0 and still counts as valid. Callers
// chain these calls with ||, so only the first bad field warns and takes the focus.
bool NumeroDigitado(QLineEdit* campo, double& v)
{
    const QString t = campo->text().trimmed();
    v = 0;
    if (t.isEmpty() || Bib::TentaConverteFloat(t, &v))
        return true;
    nvx::ui::warning(QStringLiteral("Digite um número válido."));
    campo->setFocus();
    return false;
}

LinhaEntrada CriaLinhaEntrada(QWidget* pai, std::function<void()> pesquisa, std::function<void()> inclui)
{
    LinhaEntrada l{};
    l.layout = new QHBoxLayout;
    CamposEntrada& c = l.campos;
    c.cod = campoEntrada(pai, l.layout, "Código/ISBN", "EdtCod", 110);
    c.autor = campoEntrada(pai, l.layout, "Autor", "EdtAutor", 120);
    c.tit = campoEntrada(pai, l.layout, "Título", "EdtTit", 200);
    l.inicio = new QRadioButton(QStringLiteral("Início"), pai);
    // Both radio buttons have the same parent, so Qt keeps them mutually exclusive. Checking this
    // one is enough to clear `chave`, which LimpaEntrada relies on as well.
    l.inicio->setObjectName(QStringLiteral("RBInicio"));
    l.inicio->setChecked(true);
    c.chave = new QRadioButton(QStringLiteral("Palavra(s) chave(s)"), pai);
    c.chave->setObjectName(QStringLiteral("RBChave"));
    l.layout->addWidget(l.inicio);
    l.layout->addWidget(c.chave);
    l.pesquisa = nvx::core::CriaBotao(pai, "BtnPesqtit", "...", 0, "Pesquisar o produto");
    l.layout->addWidget(l.pesquisa);
    c.qtde = campoEntrada(pai, l.layout, "Qtde", "EdtQtde", 50);
    c.desc = campoEntrada(pai, l.layout, "Desc%", "EdtDesc", 50);
    c.prUnit = campoEntrada(pai, l.layout, "Pr Unitário", "EdtPrUnit", 80);
    l.incluir = nvx::core::CriaBotao(pai, "BtnInc", "&Incluir");
    l.layout->addWidget(l.incluir);
    // Qt does not support exceptions leaving a slot, hence the detour through Protegido. The
    // callback is captured by value because the parameters end with this function while the
    // buttons live on.
    const auto protegido = [](std::function<void()> f) { return [f] { nvx::core::Protegido(f); }; };
    // With `pai` as the context object, the connection ends when `pai` is destroyed, so the
    // callback can't run after its screen has gone.
    QObject::connect(l.pesquisa, &QPushButton::clicked, pai, protegido(pesquisa));
    QObject::connect(l.incluir, &QPushButton::clicked, pai, protegido(inclui));
    for (QLineEdit* e : {c.cod, c.autor, c.tit})
        nvx::core::AoEnter(e, pesquisa);
    for (QLineEdit* e : {c.qtde, c.desc, c.prUnit})
        nvx::core::AoEnter(e, inclui);
    return l;
}

void LimpaEntrada(const LinhaEntrada& l)
{
    const CamposEntrada& c = l.campos;
    c.cod->clear();
    c.tit->clear();
    c.autor->clear();
    c.qtde->setText(QStringLiteral("1"));
    c.desc->setText(QStringLiteral("0"));
    c.prUnit->setText(QStringLiteral("0"));
    l.inicio->setChecked(true);
    c.cod->setFocus();
}

bool PesquisaProdutoEntrada(QWidget* pai, const CamposEntrada& c, ProdutoEntrada& p)
{
    // The search leaves its rows in DM->PesqLv and their count in DM->qtlv; both are shared, so
    // they are read straight after this call.
    if (!Bib::PesquisaLivros(c.cod->text().trimmed(), c.autor->text().trimmed(), c.tit->text().trimmed(), QString(),
                             c.chave->isChecked())) {
        c.cod->setFocus();
        return false;
    }
    db::DataSet& lv = DM->PesqLv;
    // A single hit is taken without asking. With more, the dialog lets the user choose, and the
    // row then current in PesqLv is the one read below; cancelling returns before `p` or a field
    // has changed.
    if (DM->qtlv[QStringLiteral("qtde")].asInteger() == 1) {
        lv.first();
    } else {
        nvx::catalog::TfrmPesqTit pesquisa(QString(), pai);
        if (pesquisa.showModal() != nvx::ui::mrOk)
            return false;
    }
    p.nbook = lv[QStringLiteral("nbook")].asString();
    p.sellpr = lv[QStringLiteral("sellpr")].asFloat();
    p.moeda = lv[QStringLiteral("moeda")].asString();
    c.cod->setText(p.nbook);
    c.autor->setText(lv[QStringLiteral("author")].asString());
    c.tit->setText(lv[QStringLiteral("title")].asString());
    c.desc->setText(QStringLiteral("0"));
    // The price is shown with a decimal comma and no thousands separator: 1234.5 becomes
    // "1234,50". `p.sellpr` keeps the unrounded value for the ceiling test at inclusion.
    c.prUnit->setText(QString::number(p.sellpr, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    c.qtde->setFocus();
    return true;
}

// Checks run in a fixed order: number formats, completeness, large quantity, price ceiling,
// product row. AuxLista is touched only after all have passed, so an empty result means the list
// is as it was. The row takes its code from `p`; the code field only has to be filled.
std::optional<ItemIncluido> IncluiItemEntrada(const CamposEntrada& c, const ProdutoEntrada& p)
{
    double prUnit = 0, desc = 0;
    if (!NumeroDigitado(c.prUnit, prUnit) || !NumeroDigitado(c.desc, desc))
        return std::nullopt;
    int qtde = 0;
    const QString textoQtde = c.qtde->text().trimmed();
    // An empty quantity skips the conversion and stays 0, so it raises no message here.
    if (!textoQtde.isEmpty() && !Bib::TentaConverteInteiro(textoQtde, &qtde)) {
        nvx::ui::warning(QStringLiteral("Digite uma quantidade válida."));
        c.qtde->setFocus();
        return std::nullopt;
    }
    // 1. An incomplete entry is ignored.
    if (c.cod->text().trimmed().isEmpty() || c.tit->text().isEmpty() || prUnit == 0 || p.nbook.isEmpty())
        return std::nullopt;
    // 2.
    if (qtde > 9999 && nvx::ui::ui().message(QStringLiteral("Atenção!"),
                                             QStringLiteral("Quantidade acima de 9.999. Confirma a operação?"),
                                             nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No,
                                             nvx::ui::No) != nvx::ui::Yes)
        return std::nullopt;
    // 3.
    if (prUnit > p.sellpr + 1e-9) {
        nvx::ui::warning(QStringLiteral("O Preço Unitário não pode ser maior que o Preço de Lista"));
        c.prUnit->setFocus();
        return std::nullopt;
    }
    // 4.
    db::Query lv(&DM->connection());
    // The remaining columns are read from LIVROS by code, since the search result handed over
    // holds only code, price and currency. A product no longer there ends the inclusion without a
    // message.
    lv.setSql(QStringLiteral("select nbook, isbn1, author, title, edition, ano, publisher, tpprod, prcusto, moeda "
                             "from livros where nbook = :nbook"));
    lv.setParam(QStringLiteral("nbook"), p.nbook);
    lv.open();
    if (lv.isEmpty())
        return std::nullopt;
    // PRLISTA is kept in reais, so the selling price is converted before rounding to cents. The
    // fallback to the typed price avoids a zero list price, which would make any discounted unit
    // price 0.
    double prLista = Bib::Arredonda(-2, Bib::ConverteMoeda(p.moeda, p.sellpr));
    if (prLista == 0)
        prLista = prUnit;
    db::MemDataSet& a = DM->AuxLista;
    a.append();
    a[QStringLiteral("NBOOK")] = p.nbook;
    a[QStringLiteral("ISBN")] = lv[QStringLiteral("isbn1")].asString();
    a[QStringLiteral("SHORTN")] = Bib::ShortEditora(lv[QStringLiteral("publisher")].asString());
    a[QStringLiteral("TPPROD")] = lv[QStringLiteral("tpprod")].asString();
    a[QStringLiteral("PRCUSTO")] = lv[QStringLiteral("prcusto")].asFloat();
    a[QStringLiteral("TITULO")] =
        Bib::MontaDescricao(lv[QStringLiteral("author")].asString(), lv[QStringLiteral("title")].asString(),
                            lv[QStringLiteral("edition")].asString(), lv[QStringLiteral("ano")].asString());
    a[QStringLiteral("PRLISTA")] = prLista;
    a[QStringLiteral("DI")] = nvx::stock::DIMoeda(p.moeda);
    // A positive discount replaces the typed price: with list price 50.00, discount 10 and 48.00
    // typed, the unit price is 45.00. The result isn't rounded, so 33.33 less 5% stays 31.6635.
    const double unit = desc <= 0 ? prUnit : prLista * (1 - desc / 100);
    a[QStringLiteral("PRUNIT")] = unit;
    a[QStringLiteral("QTDE")] = qtde;
    a[QStringLiteral("ST")] = "I";
    a[QStringLiteral("FILIAL")] = nvx::core::principal().vFilial;
    a.post();
    return ItemIncluido{unit, prLista, qtde};
}

bool AlteraItemLista(QWidget* pai, double& liquido, double& lista, int& qtde)
{
    db::MemDataSet& a = DM->AuxLista;
    if (!a.active() || a.isEmpty())
        return false;
    TFrmAltLista f(pai);
    f.setWindowTitle(QStringLiteral("Alteração"));
    if (f.showModal() != nvx::ui::mrOk)
        return false;
    // The current row already holds the saved values, while the dialog's v fields hold those from
    // before the edit. Absolute values make a negative quantity weigh by its size.
    const int nova = std::abs(a[QStringLiteral("QTDE")].asInteger());
    const int velha = std::abs(f.vQtde);
    qtde += nova - velha;
    // Going from 2 at 45.00 to 3 at 40.00 adds 120 - 90 = 30 to the net total and 1 to the
    // quantity. The list total moves the same way with PRLISTA.
    liquido += a[QStringLiteral("PRUNIT")].asFloat() * nova - f.vPrunit * velha;
    lista += a[QStringLiteral("PRLISTA")].asFloat() * nova - f.vPrlista * velha;
    return true;
}

bool DescontoGeralLista(QWidget* pai, double& liquido, double lista)
{
    // The tolerance treats a total that is only floating-point residue as zero, so no discount is
    // worked out over an empty amount.
    if (std::fabs(lista) < 1e-9 || !DM->AuxLista.active())
        return false;
    TFrmDescLista f(pai);
    // Both totals have to be set before Prepara and showModal. `vTotalProd` carries the net total
    // in and the new one out, and is copied back only after OK.
    f.vTotalLista = lista;
    f.vTotalProd = liquido;
    f.Prepara();
    if (f.showModal() != nvx::ui::mrOk)
        return false;
    liquido = f.vTotalProd;
    return true;
}

} // namespace nvx::consignment
