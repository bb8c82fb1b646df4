#include "orders/importaorcamento.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/digitos.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "sales/pedido/gravapedido.h"
#include "sales/pedido/regrasvenda.h"
#include "sales/pedido/utilpedidos.h"

#include <algorithm>
#include <QFile>
#include <cmath>

namespace nvx::orders {

using nvx::core::DM;

namespace {

const char* const kDuplicado = "DUPLIC";

QString layoutDiferente(int linha)
{
    return QStringLiteral("Arquivo com layout diferente do esperado (linha %1).").arg(linha);
}

bool soDigitos(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), nvx::EhDigito);
}

// Positions `de` to `ate` of a line, counted from 1 and inclusive.
QString campo(const QString& linha, int de, int ate)
{
    return linha.mid(de - 1, ate - de + 1);
}

// The columns of a product that an item takes.
const char* const kColunasProduto =
    "select nbook, isbn1, author, title, edition, ano, sellpr, prcusto, moeda, di, tpprod, publisher, desccli"
    " from livros where ";

// The products of a code: by NBOOK in mode Cadastro; otherwise by ISBN and its other
// form, leaving out the products of status "U" or "S", and for a 10-character code
// found so, by its first nine characters anywhere in the ISBN. At most two rows are
// read: one product, or several.
void abreProdutos(db::Query& q, const QString& codigo, ImportacaoOrcamento::Modo modo)
{
    const auto abre = [&q](const QString& condicao, const QVariantList& valores) {
        q.close();
        q.setSql(QString::fromLatin1(kColunasProduto) + condicao + QStringLiteral(" order by nbook limit 2"));
        for (int i = 0; i < valores.size(); ++i)
            q.setParam(QStringLiteral("p%1").arg(i), valores.at(i));
        q.open();
    };
    if (modo == ImportacaoOrcamento::Modo::Cadastro) {
        abre(QStringLiteral("nbook=:p0"), {codigo});
        return;
    }
    const QString status = QStringLiteral(" and coalesce(statcd,'') not in ('U','S')");
    if (codigo.isEmpty()) {
        abre(QStringLiteral("1=0"), {});
        return;
    }
    const QString outra = codigo.size() == 13 || codigo.size() == 10 ? Bib::OutraFormaISBN(codigo) : QString();
    if (outra.isEmpty())
        abre(QStringLiteral("isbn1=:p0") + status, {codigo});
    else
        abre(QStringLiteral("(isbn1=:p0 or isbn1=:p1)") + status, {codigo, outra});
    if (q.isEmpty() && codigo.size() == 10)
        abre(QStringLiteral("isbn1 like :p0 escape '\\'"), {Bib::LikeContem(codigo.left(9))});
}

} // namespace

QString ArquivoPedido::primeiraNota() const
{
    return QStringLiteral("#Pedido: ") + pedidoCliente + QStringLiteral("  Contato: ") + contato
           + QStringLiteral("  Tel: ") + telefone;
}

bool LeArquivoPedido(const QString& arquivo, ArquivoPedido& a, QString* erro)
{
    a = {};
    // Nothing of a file refused is kept.
    const auto falha = [&a, erro](const QString& texto) {
        a = {};
        if (erro)
            *erro = texto;
        return false;
    };
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("Não foi possível abrir o arquivo ") + arquivo);
    QStringList linhas = fromWindows1252(f.readAll()).split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    for (QString& l : linhas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (linhas.isEmpty() || !linhas.first().startsWith(QLatin1String("PED")))
        return falha(layoutDiferente(1));
    const QString& cab = linhas.first();
    a.cnpj = campo(cab, 4, 17);
    if (a.cnpj.size() != 14 || !soDigitos(a.cnpj))
        return falha(layoutDiferente(1));
    a.nome = campo(cab, 18, 77).trimmed();
    a.pedidoCliente = campo(cab, 78, 84).trimmed();
    if (linhas.size() > 1) {
        a.contato = campo(linhas.at(1), 4, 23).trimmed();
        a.telefone = campo(linhas.at(1), 24, 43).trimmed();
    }
    for (int i = 2; i < linhas.size(); ++i) {
        const QString& l = linhas.at(i);
        const QString tipo = l.left(3);
        if (tipo == QLatin1String("ITP")) {
            const QString qtde = campo(l, 92, 97);
            if (l.size() < 97 || !soDigitos(qtde))
                return falha(layoutDiferente(i + 1));
            RegistroPedido r;
            r.codigo = campo(l, 4, 16).trimmed();
            r.titulo = campo(l, 17, 91).trimmed();
            r.qtde = qtde.toInt();
            a.registros.push_back(r);
        } else if (tipo == QLatin1String("OBS")) {
            RegistroPedido r;
            r.tipo = RegistroPedido::Nota;
            r.nota = campo(l, 4, 103).trimmed();
            a.registros.push_back(r);
        } else if (tipo == QLatin1String("FIM")) {
            const QString declarado = campo(l, 10, 15).trimmed();
            // A count that is no number cannot match the file.
            a.declarado = soDigitos(declarado) ? declarado.toInt() : std::numeric_limits<int>::max();
        }
    }
    a.linhas = int(linhas.size());
    return true;
}

int QtdePlanilha(const PlanilhaOrcamento& p, int linha)
{
    const QVariant v = p.valor(linha, "QTDE");
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        return std::floor(d) == d && d > 0 && d < 1e9 ? int(d) : 0;
    }
    const QString t = v.toString().trimmed();
    return soDigitos(t) && t.size() < 10 ? t.toInt() : 0;
}

bool LePlanilhaOrcamento(const QString& arquivo, PlanilhaOrcamento& p, QString* erro)
{
    return catalog::LeAreaDados(arquivo, {QStringLiteral("ISBN"), QStringLiteral("TITULO"), QStringLiteral("QTDE")},
                                QStringLiteral("Planilha inválida. Faltam os campos ISBN, TITULO ou QTDE"), false, p,
                                erro);
}

std::vector<std::pair<QString, QString>> ClientesPorCNPJ(const QString& cnpj)
{
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select codigo, nome from cliforn where tipo='C' and cgc=:cgc order by nome, codigo"));
    q.setParam(QStringLiteral("cgc"), cnpj);
    q.open();
    std::vector<std::pair<QString, QString>> r;
    for (q.first(); !q.eof(); q.next())
        r.emplace_back(q[QStringLiteral("codigo")].asString().trimmed(), q[QStringLiteral("nome")].asString());
    return r;
}

void ImportacaoOrcamento::Limpa()
{
    db::DataSet& ped = DM->AuxPed;
    if (!ped.active())
        ped.open();
    ped.setFilter(QString());
    while (!ped.isEmpty())
        ped.remove();
    NaoEncontrados = 0;
    Notas.clear();
}

void ImportacaoOrcamento::ImportaArquivo(const ArquivoPedido& a, const Progresso& progresso)
{
    Limpa();
    Notas << a.primeiraNota();
    const int total = int(a.registros.size());
    int lidos = 0;
    for (const RegistroPedido& r : a.registros) {
        if (r.tipo == RegistroPedido::Item)
            Inclui(r.codigo, r.titulo, 0, 0, r.qtde, Modo::Inclusao);
        else
            Notas << r.nota;
        if (progresso)
            progresso(++lidos, total);
    }
}

bool ImportacaoOrcamento::ImportaPlanilha(const PlanilhaOrcamento& p, QString* erro, const Progresso& progresso)
{
    Limpa();
    const int total = int(p.linhas.size());
    for (int i = 0; i < total; ++i) {
        if (QtdePlanilha(p, i) <= 0) {
            if (erro)
                *erro = QStringLiteral("Linha %1 da planilha: QTDE inválida.").arg(i + 2);
            return false;
        }
    }
    const bool comVenda = p.tem("PRECO_VENDA");
    const bool comCapa = p.tem("PRECO_CAPA");
    for (int i = 0; i < total; ++i) {
        Inclui(p.texto(i, "ISBN"), p.texto(i, "TITULO"), comVenda ? p.numero(i, "PRECO_VENDA") : 0,
               comCapa ? p.numero(i, "PRECO_CAPA") : 0, QtdePlanilha(p, i), Modo::Inclusao);
        if (progresso)
            progresso(i + 1, total);
    }
    return true;
}

void ImportacaoOrcamento::Inclui(const QString& codigo, const QString& titulo, double preco, double prCapa, int qtde,
                                 Modo modo)
{
    db::Query lv(&DM->connection());
    abreProdutos(lv, codigo.trimmed(), modo);
    int encontrados = 0;
    for (lv.first(); !lv.eof(); lv.next())
        ++encontrados;
    lv.first();

    db::DataSet& ped = DM->AuxPed;
    if (modo == Modo::Inclusao) {
        ped.append();
    } else {
        // The row is filled again: what it added to the header's totals goes first.
        sales::SubtraiItemAuxCtr();
        ped.edit();
    }
    const auto s = [&lv](const char* c) { return lv[QString::fromLatin1(c)].asString(); };
    const auto n = [&lv](const char* c) { return lv[QString::fromLatin1(c)].asFloat(); };
    double lista = 0, unitario = 0;
    if (encontrados == 1) {
        const QString nbook = s("nbook").trimmed();
        const QString moeda = s("moeda");
        const QString editora = s("publisher").trimmed();
        lista = prCapa > 0 ? prCapa : Bib::Arredonda(-2, Bib::ConverteMoeda(moeda, n("sellpr")));
        if (preco > 0) {
            unitario = preco;
        } else {
            const std::optional<double> desconto = sales::DescontoCliente(cliente_, nbook, n("desccli"), editora);
            unitario = desconto ? lista * (1 - *desconto / 100.0) : lista;
        }
        auto e = editoras_.find(editora);
        if (e == editoras_.end())
            e = editoras_.insert(editora, Bib::ShortEditora(editora));
        ped[QStringLiteral("NBOOK")] = nbook;
        ped[QStringLiteral("ISBN")] = s("isbn1");
        ped[QStringLiteral("TITULO")] = Bib::MontaDescricao(s("author"), s("title"), s("edition"), s("ano"));
        ped[QStringLiteral("PRCUSTO")] = Bib::ConverteMoeda(moeda, n("prcusto"));
        ped[QStringLiteral("DI")] = s("di");
        ped[QStringLiteral("TPPROD")] = s("tpprod");
        ped[QStringLiteral("ST")] = QStringLiteral("I");
        ped[QStringLiteral("FILIAL")] = core::principal().vFilial;
        ped[QStringLiteral("SHORTN")] = *e;
    } else {
        lista = prCapa > 0 ? prCapa : 0;
        unitario = preco > 0 ? preco : 0;
        ped[QStringLiteral("NBOOK")] = encontrados == 0 ? QString() : QString::fromLatin1(kDuplicado);
        ped[QStringLiteral("ISBN")] = codigo.trimmed().isEmpty() ? QStringLiteral("ISBN NULO") : codigo.trimmed();
        ped[QStringLiteral("TITULO")] = titulo;
        ++NaoEncontrados;
    }
    ped[QStringLiteral("PRLISTA")] = lista;
    ped[QStringLiteral("PRUNIT")] = unitario;
    ped[QStringLiteral("DESCONTO")] = lista > 0 ? (lista - unitario) / lista * 100.0 : 0.0;
    ped[QStringLiteral("QTDE")] = qtde;
    ped[QStringLiteral("VALOR")] = Bib::Arredonda(-2, qtde * unitario);
    ped.post();
    sales::SomaItemAuxCtr();
}

QString ImportacaoOrcamento::Impedimento()
{
    db::DataSet& ped = DM->AuxPed;
    bool semProduto = false, duplicado = false;
    for (int i = 0; i < ped.recordCount(); ++i) {
        const QString nbook = ped.valueAt(i, ped.fieldByName(QStringLiteral("NBOOK")).index()).toString().trimmed();
        semProduto = semProduto || nbook.isEmpty();
        duplicado = duplicado || nbook == QLatin1String(kDuplicado);
    }
    if (semProduto)
        return QStringLiteral("A planilha possui itens que não constam no cadastro. Corrija antes de continuar");
    if (duplicado)
        return QStringLiteral(
            "A planilha possui itens com mais de um cadastro. Escolha o produto (Cadastrar) antes de continuar");
    return {};
}

bool ImportacaoOrcamento::Grava(const QString& obs)
{
    core::contexto().vNPED = 0;
    return sales::GravaPedido(QStringLiteral("O"), QString(), QStringLiteral("orc"), obs, 0, 0, false, false);
}

} // namespace nvx::orders
