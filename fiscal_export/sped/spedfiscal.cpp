/*
 * Writes a whole SPED fiscal file: it settles the layout version, runs the checks of blocks 0 and
 * H, then calls the block writers in file order. They share one ExecucaoSPED, which carries the
 * connection, the screen's state, the counting sink and the product cache. Block 9 must come last,
 * because its totals are read from what the sink has counted. A refusal thrown on the way ends the
 * run with a warning and false, while a success leaves the credit balance to be stored by a
 * callback.
 */
#include "fiscal_export/sped/spedfiscal.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sintegra/registro60.h"
#include "fiscal_export/sped/arqblocok.h"
#include "fiscal_export/sped/bloco0.h"
#include "fiscal_export/sped/blococ.h"
#include "fiscal_export/sped/blocoseh.h"
#include "fiscal_export/sped/linhasbanco.h"
#include "platform/base/installsettings.h"
#include "platform/ui/ui.h"

#include <QTextStream>

namespace nvx::fiscal_export::sped {

namespace {

// The registers of the file in the order block 9 lists them.
const QStringList& ordemBloco9()
{
    // 9001 can stand in this list because block 9 writes its own opening line before it reads the
    // counts. The other closing registers are added by EscreveBloco9 itself.
    static const QStringList ordem = QStringLiteral(
        "0000 0001 0005 0100 0150 0190 0200 0400 0990 B001 B990 C001 C100 C116 C170 C190 C300 C310 C320 C321 C350 C370 C390 "
        "C400 C405 C420 C460 C470 C425 C490 C800 C850 C990 D001 D990 E001 E100 E110 E116 E200 E210 E250 E990 G001 G990 H001 "
        "H005 H010 H990 K001 K100 K200 K990 1001 1010 1990 9001")
                                         .split(QLatin1Char(' '));
    return ordem;
}

// For block B this gives B001 with indicator "1" and B990 with a count of 2, the opening line and
// itself.
void blocoVazio(ExecucaoSPED& x, QChar bloco)
{
    x.s.abreBloco(bloco, false);
    x.s.fechaBloco(bloco);
}

} // namespace

ExecucaoSPED::ExecucaoSPED(db::Connection& conexao, EstadoExportacao& estado, QTextStream& arquivo)
    : c(conexao), e(estado), s(arquivo)
{
}

bool ExecucaoSPED::contmatic() const
{
    return e.layout.trimmed() == kSpedContmatic;
}

bool ExecucaoSPED::sefaz() const
{
    return e.layout.trimmed() == kSpedSefaz;
}

QDate ExecucaoSPED::inicioPeriodo() const
{
    return e.inicio;
}

void ExecucaoSPED::rotulo(const QString& texto) const
{
    e.informa(texto, 0, 0, 0);
}

void ExecucaoSPED::avanca(int posicao, int maximo) const
{
    e.informa(QString(), posicao, posicao, maximo);
}

QString ExecucaoSPED::produtoDoCupom(const QString& codigo)
{
    // An empty answer is cached too, so a code without a product is looked up only once.
    auto it = produtosCupom.constFind(codigo);
    if (it == produtosCupom.cend())
        it = produtosCupom.insert(codigo, sintegra::ProdutoDoCupom(c, codigo));
    return it.value();
}

QHash<QString, QString> ExecucaoSPED::produtosDosCupons(const QStringList& codigos)
{
    // sintegra::ProdutoDoCupom's rule: a code longer than 6 characters is an ISBN, a
    // shorter one a product code, and only a code of exactly one typed product has one.
    QStringList porIsbn, porCodigo;
    for (const QString& codigo : codigos)
        if (!produtosCupom.contains(codigo))
            (codigo.trimmed().size() > 6 ? porIsbn : porCodigo) << codigo.trimmed();
    for (const auto& [lista, coluna] : {std::pair{&porIsbn, "ISBN1"}, std::pair{&porCodigo, "NBOOK"}}) {
        QHash<QString, QStringList> achados;
        // Both "%1" become the column name, taken from the fixed pairs above. "%2" becomes a
        // literal "%1", the marker LinhasDosCodigos later replaces with each batch's placeholders.
        for (const QVariantMap& l : LinhasDosCodigos(c,
                                                     QStringLiteral("SELECT L.NBOOK, L.%1 AS CHAVE FROM LIVROS L JOIN "
                                                                    "TIPO_PRODUTO T ON T.CODIGO = L.TPPROD WHERE L.%1 IN (%2)")
                                                         .arg(QLatin1String(coluna), QStringLiteral("%1")),
                                                     *lista))
            achados[ChaveTexto(l.value(QStringLiteral("CHAVE")).toString())] << l.value(QStringLiteral("NBOOK")).toString();
        for (const QString& codigo : std::as_const(*lista)) {
            // Rows were grouped by case-folded key, so a code differing from the stored text only
            // in case still finds them. No row, or two books under one ISBN, stores an empty text.
            const QStringList produtos = achados.value(ChaveTexto(codigo));
            produtosCupom.insert(codigo, produtos.size() == 1 ? produtos.front() : QString());
        }
    }
    QHash<QString, QString> produtos;
    // Answers come from the cache just filled; a code not held there under its exact text gets a
    // query of its own. The result is keyed by the codes as the caller gave them.
    for (const QString& codigo : codigos)
        produtos.insert(codigo, produtoDoCupom(codigo));
    return produtos;
}

QString ExecucaoSPED::filtroFilial(const QString& coluna, QVariantList& valores) const
{
    // Without a branch neither condition nor value is added, so the selection covers all branches.
    if (e.filial.isEmpty())
        return QString();
    // The value goes to the end of the list, so the returned text must be placed after every
    // placeholder already bound and before any bound later.
    valores << e.filial;
    return QStringLiteral(" AND %1 = ?").arg(coluna);
}

QString CodigoVersaoLeiaute(int ano)
{
    // 2010 gives "004" and 2025 gives "019". Any other year is read from the installation
    // settings, and an empty result makes SPEDFISCAL refuse the run.
    if (ano >= 2010 && ano <= 2025)
        return QString::number(ano - 2006).rightJustified(3, QLatin1Char('0'));
    return installSettings().value(QStringLiteral("SPED/VersaoLeiaute%1").arg(ano)).trimmed();
}

QString NomeArquivoSPED(const QString& nome, const QDate& inicio)
{
    const QString n = nome.trimmed();
    // The month is not padded: a period starting in March 2024 gives SPEDFISCAL32024.txt.
    if (n.isEmpty())
        return QStringLiteral("SPEDFISCAL%1%2.txt").arg(inicio.month()).arg(inicio.year());
    return n.contains(QLatin1Char('.')) ? n : n + QStringLiteral(".txt");
}

void Bloco_B(ExecucaoSPED& x)
{
    blocoVazio(x, QLatin1Char('B'));
}

void Bloco_D(ExecucaoSPED& x)
{
    blocoVazio(x, QLatin1Char('D'));
}

void Bloco_G(ExecucaoSPED& x)
{
    blocoVazio(x, QLatin1Char('G'));
}

void Bloco_1(ExecucaoSPED& x)
{
    x.s.abreBloco(QLatin1Char('1'), true);
    x.s.adi(QStringLiteral("1010"));
    // Thirteen "N" fields follow the register name on one line, which is counted only when
    // gravaLinha writes it. Block 1 thus closes with a count of 3.
    for (int i = 0; i < 13; ++i)
        x.s.adi(QStringLiteral("N"));
    x.s.gravaLinha();
    x.s.fechaBloco(QLatin1Char('1'));
}

void LinhaBloco9(ExecucaoSPED& x, const QString& Tit9, const QString& TitReg, const QString& TotReg)
{
    x.s.linha({Tit9, TitReg, TotReg});
}

void Bloco_9(ExecucaoSPED& x)
{
    x.rotulo(QStringLiteral("Criando registros de finalização"));
    EscreveBloco9(x.s, ordemBloco9());
}

bool SPEDFISCAL(db::Connection& conexao, EstadoExportacao& estado, QTextStream& arquivo)
{
    // Building the run flushes the stream, and from then on lines go straight to its device, so
    // text sent through the stream itself could land out of order.
    ExecucaoSPED x(conexao, estado, arquivo);
    try {
        const int ano = estado.fim.year();
        x.codVer = CodigoVersaoLeiaute(ano);
        if (x.codVer.isEmpty())
            throw RecusaSPED(QStringLiteral("Versão do leiaute do SPED Fiscal para %1 não configurada").arg(ano));
        VerificaBloco0(x);
        VerificaBlocoH(x);
        // E110 starts from the credit the screen gives, or else from last month's.
        if (!estado.saldoCredorAnterior)
            estado.saldoCredorAnterior = SaldoCredorDoMes(conexao, estado.filial, estado.fim.addMonths(-1));
        Bloco_0(x);
        // When the block is left out, its registers have no count and so get no 9900 line.
        if (x.temBlocoB())
            Bloco_B(x);
        Bloco_C(x);
        x.rotulo(QStringLiteral("Processamento:"));
        Bloco_D(x);
        Bloco_E(x);
        Bloco_G(x);
        Bloco_H(x);
        Bloco_K(x);
        Bloco_1(x);
        Bloco_9(x);
    } catch (const RecusaSPED& r) {
        // Only refusals are handled here; any other exception passes on to the caller. Lines
        // already written stay in the stream's device, so false is what tells the caller to
        // discard them.
        x.rotulo(QStringLiteral("Processamento:"));
        ui::warning(r.mensagem(), estado.layout);
        return false;
    }
    x.rotulo(QStringLiteral("Processamento:"));
    // Said, and the month's credit balance kept, once the file is in place; a refused
    // run never gets here.
    estado.avisoFinal = QStringLiteral("Arquivo SPED gerado");
    if (x.confiraE116)
        estado.avisoFinal += QStringLiteral("\nConfira o código de receita e o vencimento do E116 na configuração do SPED.");
    const QString filial = estado.filial;
    const QDate mes = estado.fim;
    const Currency saldo = x.saldoCredorTransportar;
    const QString usuario = core::principal().vUsuario;
    // The callback outlives this run, so month, branch, balance and user are copied now. The
    // connection is held by reference and must still exist when it is called. The balance is kept
    // under the month of the period's end, where the next month's run looks for it.
    estado.aoGravar = [&conexao, filial, mes, saldo, usuario] { GravaSaldoCredor(conexao, filial, mes, saldo, usuario); };
    return true;
}

void registraEscritores()
{
    // The three layouts share one writer, which tells them apart by the state's layout text. The
    // connection is fetched when the writer runs, not when it is registered.
    for (const QString& layout : {kSpedSefaz, kSpedContmatic, kSpedFortes})
        registraEscritor(layout, [](EstadoExportacao& estado, QTextStream& arquivo) {
            return SPEDFISCAL(core::DM->connection(), estado, arquivo);
        });
    // The block K text has its own writer and does not pass through SPEDFISCAL.
    registraEscritor(kBlocoKTexto, [](EstadoExportacao& estado, QTextStream& arquivo) {
        return ARQ_BLOCOK(core::DM->connection(), estado, arquivo);
    });
}

} // namespace nvx::fiscal_export::sped
