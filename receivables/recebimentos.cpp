/*
 * Selects customer titles by the screen's criteria and turns the rows into a sheet layout, report
 * headings or a fixed-width text file. AbreRecebimentos builds the query; the other functions read
 * its rows by field name, so the aliases in its select are part of their contract. The date type
 * indexes two parallel tables, one for the SQL column and one for the result field.
 * GravaArquivoRecebimentos walks the rows twice, first to check and then to build the records in
 * memory, and touches the disk only after both passes succeed.
 */
#include "receivables/recebimentos.h"
#include "boleto/legacy/banks/registrofixo.h"
#include "boleto/legacy/ecbcobranca.h"
#include "platform/base/digitos.h"
#include "platform/base/formats.h"
#include "platform/db/query.h"
#include "receivables/cartacobranca.h"
#include "receivables/contasreceber.h"
#include "receivables/planilhacobranca.h"

#include <QFile>
#include <QStringList>
#include <QVariantMap>
#include <filesystem>

namespace nvx::receivables {

namespace {

// Both tables are indexed by tpData and must keep the same order: this one names columns inside
// the SQL, the next one the fields of the result.
const char* const kColunasDatasReceb[] = {"fin.dtbanco", "fin.dtpgto", "nf.dtemissao"};
const char* const kCamposDatasReceb[] = {"DtBanco", "dtpgto", "dtemissao"};

// Trimmed, so that a field holding only blanks counts as empty in the checks before the text file.
QString textoReceb(const db::DataSet& d, const char* campo)
{
    return d.fieldByName(QLatin1String(campo)).asString().trimmed();
}

// Decided by the payment form's tipopg, not by the fpg code itself. The source type, the source
// number and the file's check all ask here, which keeps them in agreement.
bool cartaoReceb(const db::DataSet& d)
{
    return textoReceb(d, "tipopg") == QLatin1String("CC");
}

// How a refused title is named: customer and document.
QString nomeTitulo(const db::DataSet& d)
{
    return textoReceb(d, "cliforn") + QLatin1Char(' ')
           + DocumentoCarta(textoReceb(d, "ndocto"), d.fieldByName(QStringLiteral("NF")).asInteger(),
                            d.fieldByName(QStringLiteral("nped")).asInteger(), textoReceb(d, "compl"));
}

} // namespace

QString CampoDataReceb(int tpData)
{
    // A type out of range is clamped, not refused: -1 reads as 0 and 7 as 2. AbreRecebimentos
    // clamps the same way.
    return QLatin1String(kCamposDatasReceb[qBound(0, tpData, 2)]);
}

bool AbreRecebimentos(db::Query& crec, const CriteriosReceb& c)
{
    // Left joins, so a title lacking an invoice, customer or form row is not lost by the join
    // itself; the conditions below decide.
    QString sql = QStringLiteral(
        "select fin.baixa, fin.vlvencto, fin.dtpgto, fin.vlpgto, fin.cliforn, fin.nf as NF, fin.nped, fin.dtbanco as DtBanco, "
        "fin.ndocto, fin.compl, fin.vlacresc, fin.vldesc, fin.fpg, fin.banco, fin.conta, nf.dtemissao, nf.vlcontabil, "
        "nf.tpnf as TPNF, nf.codfiscal as CodFiscal, cl.cgc as CGC, cl.razsocial, f.tipopg, f.cnpj_credenciadora, 1 as qtde "
        "from movfin fin left join nfiscal nf on nf.nped=fin.nped "
        "left join cliforn cl on cl.codigo=fin.cliforn and cl.tipo='C' left join fpg f on f.codigo=fin.fpg "
        "where fin.filial=:filial");
    // Each value is added beside the condition that names it, so the map and the text stay matched
    // whichever branches run.
    QVariantMap v;
    v[QStringLiteral("filial")] = c.filial;
    const QString coluna = QLatin1String(kColunasDatasReceb[qBound(0, c.tpData, 2)]);
    // An invoice number sets aside the period and all the other filters; only the branch and the
    // ordering still apply.
    if (c.nfiscal > 0) {
        sql += QStringLiteral(" and fin.nf=:nf");
        v[QStringLiteral("nf")] = c.nfiscal;
    } else {
        // The column comes from the fixed table above, never from input, so it can go into the
        // text; the dates go as parameters. One arg() fills both %1.
        sql += QStringLiteral(" and %1>=:inicio and %1<=:fim").arg(coluna);
        v[QStringLiteral("inicio")] = c.inicio;
        v[QStringLiteral("fim")] = c.fim;
        if (c.tpData != 2) {
            // A sale without an invoice has no issue date: it stays out.
            sql += QStringLiteral(" and nf.dtemissao>=:dtinicial");
            v[QStringLiteral("dtinicial")] = c.dtInicial;
        }
        const auto igual = [&](const char* col, const char* nome, const QString& valor) {
            CondicaoIgual(sql, v, col, nome, valor);
        };
        igual("fin.cliforn", "cliforn", c.cliforn);
        igual("fin.banco", "banco", c.setbol);
        igual("fin.conta", "conta", c.conta);
        // Without a chosen form only credit titles (dc 'C') are taken; a chosen form replaces that
        // condition instead of adding to it.
        if (c.fpg.trimmed().isEmpty())
            sql += QStringLiteral(" and fin.dc='C'");
        else
            igual("fin.fpg", "fpg", c.fpg);
        // NOMINAL is tested for expected titles alone: an open title with it filled is absent
        // under 1 but present under 2.
        if (c.tipo == 0)
            sql += QStringLiteral(" and fin.baixa='S'");
        else if (c.tipo == 1)
            sql += QStringLiteral(" and fin.baixa='N' and (fin.nominal is null or trim(fin.nominal)='')");
        else
            sql += QStringLiteral(" and fin.baixa in ('N','S')");
        if (c.soDesconto)
            sql += QStringLiteral(" and fin.vldesc>0");
        if (c.soJuros)
            sql += QStringLiteral(" and fin.vlacresc>0");
        // Zero or a negative amount means no filter. Otherwise the match is exact, against vlpgto
        // for tpValor 1 and vlvencto for any other value.
        if (c.valor > Currency()) {
            sql += c.tpValor == 1 ? QStringLiteral(" and fin.vlpgto=:valor") : QStringLiteral(" and fin.vlvencto=:valor");
            v[QStringLiteral("valor")] = c.valor.toDouble();
        }
    }
    // Grouping by form needs the rows of one form together, hence fpg ahead of the date; name and
    // document settle the order within a day.
    sql += QStringLiteral(" order by ") + (c.tpGrupo == 1 ? QStringLiteral("fin.fpg, ") : QString()) + coluna
           + QStringLiteral(", cl.razsocial, fin.cliforn, fin.ndocto, fin.compl");
    AbreConsulta(crec, sql, v);
    return !crec.isEmpty();
}

QString TpFonte(const db::DataSet& crec)
{
    return cartaoReceb(crec) ? QStringLiteral("2") : QStringLiteral("1");
}

QString FontePg(const db::DataSet& crec)
{
    return FormataCNPJCPF(cartaoReceb(crec) ? textoReceb(crec, "cnpj_credenciadora") : textoReceb(crec, "CGC"));
}

QString TituloRecebimentos(const CriteriosReceb& c)
{
    // Same precedence as in the query, so the title names the criterion that was really applied.
    if (c.nfiscal > 0)
        return QStringLiteral("Recebimentos: Nota Fiscal ") + QString::number(c.nfiscal);
    static const char* const tipos[] = {"Recebimentos: Baixados em ", "Recebimentos: Vencimento em ", "Recebimentos: Emissão em "};
    return QString::fromUtf8(tipos[qBound(0, c.tpData, 2)]) + c.inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ") + c.fim.toString(QStringLiteral("dd/MM/yyyy"));
}

QString SubtituloRecebimentos(const CriteriosReceb& c)
{
    QString s;
    // The code decides whether the line appears, but the name is what gets printed; the boleto
    // setting below works likewise.
    if (!c.cliforn.trimmed().isEmpty())
        s = QStringLiteral("Cliente: ") + c.nomeCliente;
    if (!c.setbol.trimmed().isEmpty())
        s += QStringLiteral(" Boleto: ") + c.rotuloSetBol;
    return s;
}

PlanilhaCobranca PlanilhaRecebimentos(int tpData)
{
    // Held in a local and captured by value below: the column's function runs after this one has
    // returned, when a reference would be dangling.
    const QString data = CampoDataReceb(tpData);
    PlanilhaCobranca p;
    p.linhaCabecalho = 0;
    const auto texto = [](const char* campo, const char* titulo) {
        return ColunaPlanilha{QString::fromLatin1(campo), QString::fromUtf8(titulo)};
    };
    const auto numero = [](const char* campo, const char* titulo) {
        return ColunaPlanilha{QString::fromLatin1(campo), QString::fromUtf8(titulo), true};
    };
    p.colunas = {{QString(), QStringLiteral("STATUS"), false, false, false,
                  [](db::DataSet& d) {
                      // Anything but "N" shows as received.
                      return d.fieldByName(QStringLiteral("baixa")).asString() == QLatin1String("N") ? QStringLiteral("Prev")
                                                                                                   : QStringLiteral("Rec");
                  }},
                 {QString(), QStringLiteral("DATA"), false, false, false,
                  [data](db::DataSet& d) { return d.fieldByName(data).asDate().toString(QStringLiteral("dd/MM/yyyy")); }},
                 texto("cliforn", "CODIGO"), texto("razsocial", "NOME"), texto("NF", "NFISCAL"),
                 {QStringLiteral("dtemissao"), QStringLiteral("EMISSÃO"), false, false, true},
                 numero("vlcontabil", "VALOR NOTA"), texto("ndocto", "NDOCTO"), texto("compl", "PARCELA"),
                 texto("fpg", "TIPO"),
                 {QString(), QStringLiteral("FONTE PAGADORA"), false, false, false, [](db::DataSet& d) { return FontePg(d); }},
                 texto("conta", "CONTA"), numero("vlvencto", "VL ORIGINAL"), numero("vlacresc", "VL JUROS"),
                 numero("vldesc", "VL DESCONTO"), numero("vlpgto", "VL TOTAL")};
    return p;
}

QString GravaArquivoRecebimentos(const QString& arquivo, db::DataSet& crec, const QString& cnpjEmpresa)
{
    // Every row checked before the first byte: a record that is not 200 characters
    // would shift the whole file.
    int semBanco = 0;
    // A punctuated CNPJ takes 18 characters, exactly the room of positions 76 to 93; anything
    // longer is listed here.
    QStringList semCfop, semCnpj, fonteLonga;
    for (crec.first(); !crec.eof(); crec.next()) {
        if (crec.fieldByName(QStringLiteral("DtBanco")).isNull())
            ++semBanco;
        if (textoReceb(crec, "CodFiscal").isEmpty())
            semCfop << nomeTitulo(crec);
        // A card title without the acquirer's number is listed once, under that reason, and its
        // source is not measured.
        if (cartaoReceb(crec) && textoReceb(crec, "cnpj_credenciadora").isEmpty())
            semCnpj << nomeTitulo(crec);
        else if (FontePg(crec).size() > 18)
            fonteLonga << nomeTitulo(crec);
    }
    crec.first();
    // Refused at once and with a count only; the other three reasons are gathered so that one
    // message shows them all.
    if (semBanco > 0)
        return QStringLiteral("%1 títulos da seleção não têm data de crédito. Filtre por Dt Banco e Recebidos.").arg(semBanco);
    QStringList recusa;
    if (!semCfop.isEmpty())
        recusa << QStringLiteral("Títulos sem CFOP na nota fiscal: ") + semCfop.join(QStringLiteral(", "));
    if (!semCnpj.isEmpty())
        recusa << QStringLiteral("Títulos em cartão sem o CNPJ da credenciadora: ") + semCnpj.join(QStringLiteral(", "));
    if (!fonteLonga.isEmpty())
        recusa << QStringLiteral("Títulos com fonte pagadora de mais de 18 caracteres: ") + fonteLonga.join(QStringLiteral(", "));
    if (!recusa.isEmpty())
        return QStringLiteral("O arquivo não foi gerado.\n") + recusa.join(QLatin1Char('\n'));

    QList<QByteArray> linhas;
    try {
        const QString empresa = FormataCNPJCPF(cnpjEmpresa);
        int seq = 0;
        for (crec.first(); !crec.eof(); crec.next()) {
            cobranca::RegistroFixo r(nomeTitulo(crec));
            // The fields run from 1 to 200 with no gap or overlap, so changing one width means
            // moving all that follow. The sequence starts at 1 and has six positions.
            r.L(1, 18, QStringLiteral("CNPJ da empresa"), empresa)
                .data(19, 26, crec.fieldByName(QStringLiteral("DtBanco")).asDate())
                .centavos(27, 38, QStringLiteral("valor recebido"), crec.fieldByName(QStringLiteral("vlpgto")).asCurrency())
                .centavos(39, 50, QStringLiteral("juros"), crec.fieldByName(QStringLiteral("vlacresc")).asCurrency())
                .centavos(51, 62, QStringLiteral("desconto"), crec.fieldByName(QStringLiteral("vldesc")).asCurrency())
                .zeros(63, 74)
                .fixo(75, 75, TpFonte(crec).toLatin1())
                .L(76, 93, QStringLiteral("fonte pagadora"), FontePg(crec))
                .fixo(94, 95, "55")
                .exato(96, 99, QStringLiteral("CFOP"), textoReceb(crec, "CodFiscal"))
                .fixo(100, 101, "49")
                .zeros(102, 135)
                .fixo(136, 137, "49")
                .zeros(138, 171)
                .brancos(172, 194)
                .R(195, 200, QStringLiteral("sequência"), ++seq);
            linhas << r.bytes();
        }
        crec.first();
        // Checks the finished set against the 200-character length while nothing is on disk yet.
        cobranca::ConferirRegistros(linhas, 200, QStringLiteral("recebimentos"));
    } catch (const cobranca::EcbCobranca& e) {
        // The exception may have come in mid-loop, leaving the query on the refused row.
        crec.first();
        return QStringLiteral("O arquivo não foi gerado.\n") + e.mensagem();
    }
    // Kept in the target's own folder, so the final step is a rename and not a copy between
    // volumes.
    const QString temporario = arquivo + QStringLiteral(".tmp");
    QFile f(temporario);
    const QByteArray bytes = cobranca::TextoArquivo(linhas);
    // A short write counts as a failure, as on a full disk. The file is closed before the rename,
    // which Windows can refuse while it is open.
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    f.close();
    if (ok) {
        std::error_code erro;
        // The overload with an error code reports failure without throwing, so the cleanup below
        // still runs.
        std::filesystem::rename(temporario.toStdString(), arquivo.toStdString(), erro);
        ok = !erro;
    }
    if (!ok) {
        QFile::remove(temporario);
        return QStringLiteral("Não foi possível gravar o arquivo ") + arquivo;
    }
    return QString();
}

} // namespace nvx::receivables
