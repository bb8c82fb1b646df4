#include "consignment/schools/entradalista.h"
#include "catalog/tfrmpesqtit.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "stock/estoque/linhaestoque.h"

#include <QLineEdit>
#include <QRadioButton>

namespace nvx::consignment {

using nvx::core::DM;

namespace {

// A typed number of the entry: empty is 0; false (after a message) when the text is
// no number.
bool numeroDigitado(QLineEdit* campo, double& v)
{
    const QString t = campo->text().trimmed();
    v = 0;
    if (t.isEmpty() || Bib::TentaConverteFloat(t, &v))
        return true;
    nvx::ui::warning(QStringLiteral("Digite um número válido."));
    campo->setFocus();
    return false;
}

} // namespace

bool PesquisaProdutoEntrada(QWidget* pai, const CamposEntrada& c, ProdutoEntrada& p)
{
    if (!Bib::PesquisaLivros(c.cod->text().trimmed(), c.autor->text().trimmed(), c.tit->text().trimmed(), QString(),
                             c.chave->isChecked())) {
        c.cod->setFocus();
        return false;
    }
    db::DataSet& lv = DM->PesqLv;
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
    c.prUnit->setText(QString::number(p.sellpr, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    c.qtde->setFocus();
    return true;
}

std::optional<ItemIncluido> IncluiItemEntrada(const CamposEntrada& c, const ProdutoEntrada& p)
{
    double prUnit = 0, desc = 0;
    if (!numeroDigitado(c.prUnit, prUnit) || !numeroDigitado(c.desc, desc))
        return std::nullopt;
    int qtde = 0;
    const QString textoQtde = c.qtde->text().trimmed();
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
    lv.setSql(QStringLiteral("select nbook, isbn1, author, title, edition, ano, publisher, tpprod, prcusto, moeda "
                             "from livros where nbook = :nbook"));
    lv.setParam(QStringLiteral("nbook"), p.nbook);
    lv.open();
    if (lv.isEmpty())
        return std::nullopt;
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
    const double unit = desc <= 0 ? prUnit : prLista * (1 - desc / 100);
    a[QStringLiteral("PRUNIT")] = unit;
    a[QStringLiteral("QTDE")] = qtde;
    a[QStringLiteral("ST")] = "I";
    a[QStringLiteral("FILIAL")] = nvx::core::principal().vFilial;
    a.post();
    return ItemIncluido{unit, prLista, qtde};
}

} // namespace nvx::consignment
