#include "receivables/receivablesschema.h"
#include "platform/db/schema.h"

namespace nvx::receivables {

namespace {

// The columns of MOVFIN, in order; AGRFIN holds the same, its NREG a plain integer.
db::TableDef& colunasMovfin(db::TableDef& t, db::ColType nreg)
{
    return t.column("NREG", nreg)
        .text("AGCHQ", 10)
        .text("AT_COBRANCA", 10)
        .text("BAIXA", 1)
        .text("BANCO", 7)
        .real("BONUS_COBRANCA")
        .text("CAIXA", 2)
        .text("CCUSTO", 6)
        .text("CGR", 6)
        .text("CLIFORN", 8)
        .text("CNPJCPFCHQ", 18)
        .boolean("COBRANCA")
        .real("COMISSAO")
        .text("COMPL", 5)
        .text("CONTA", 9)
        .text("CONTACHQ", 15)
        .text("DC", 1)
        .text("DESCRICAO", 70)
        .text("DESDOBRA", 1)
        .date("DTBAIXA")
        .date("DTBANCO")
        .date("DTLCTO")
        .date("DTPGTO")
        .date("DTVENCTO")
        .dateTime("DT_DOCTO")
        .text("FILIAL", 3)
        .text("FPG", 2)
        .integer("GNF")
        .integer("GRUPO")
        .text("IMP", 1)
        .text("NDOCTO", 16)
        .integer("NF")
        .integer("NFECHA")
        .text("NOMINAL", 6)
        .integer("NORC")
        .integer("NPED")
        .integer("NPEDOUT")
        .integer("NREGEXT")
        .text("NROBANCO", 12)
        .integer("NSITE")
        .boolean("PGCOBRANCA")
        .integer("REM")
        .boolean("REM_BANCO")
        .integer("RET")
        .text("SERIE", 3)
        .text("TIPO", 1)
        .text("TPNF", 2)
        .text("VENDEDOR", 10)
        .currency("VLACRESC")
        .currency("VLDESC")
        .currency("VLPGTO")
        .currency("VLVENCTO");
}

} // namespace

void registerSchema(db::Schema& schema)
{
    // Instalments grouped into one boleto: a copy of each grouped MOVFIN row, its
    // NREG the grouped row's, so that ungrouping copies it back column by column.
    colunasMovfin(schema.table("AGRFIN"), db::ColType::Integer)
        .index("NREG", {"NREG"})
        .index("GRUPO", {"GRUPO"});

    // Collection agents and their bonus.
    schema.table("ATENDENTE")
        .text("CODIGO", 10)
        .boolean("ATIVO")
        .real("BONUS")
        .text("NOME", 60)
        .primaryKey({"CODIGO"});

    // Work table of boleto issue and receivable write-off screens.
    // BAIXA and VLPGTO: the title's as read, that a rewrite checks it against.
    schema.table("AXREC")
        .text("BAIXA", 1)
        .text("CLIENTE", 70)
        .text("CLIFORN", 8)
        .real("COMISSAO")
        .text("COMPL", 5)
        .text("CONTA", 9)
        .text("DESCR", 70)
        .currency("DESC_P_UNICA")
        .date("DTVENCTO")
        .text("FILIAL", 3)
        .integer("GRUPO")
        .currency("JUROS")
        .currency("MULTA")
        .text("NDOCTO", 16)
        .integer("NF")
        .integer("NPED")
        .integer("NREG")
        .integer("NREGEXT")
        .text("NROBANCO", 12)
        .text("SERIE", 3)
        .text("TIPO", 2)
        .currency("TOTAL")
        .currency("VALOR")
        .currency("VALORPG")
        .currency("VLPGTO")
        .text("VENDEDOR", 10);

    // Totals of the instalment remittance by arrears class.
    schema.table("AXREMBOL")
        .text("IMPATR1", 1)
        .text("IMPATR2", 1)
        .text("IMPDIA", 1)
        .integer("PARC")
        .integer("QTATR1")
        .integer("QTATR2")
        .integer("QTDIA")
        .currency("VLATR1")
        .currency("VLATR2")
        .currency("VLDIA");

    // Bank codes and names.
    schema.table("BANCOS")
        .text("CODIGO", 3)
        .text("NOME", 40)
        .primaryKey({"CODIGO"});

    // Boleto settings of each bank agreement, per branch.
    schema.table("CONFIGBOL")
        .text("CODIGO", 7)
        .text("FILIAL", 3)
        .text("AGENCIA", 6)
        .text("BENEF", 6)
        .text("CARTEIRA", 3)
        .boolean("COB_REG")
        .text("CONTA", 10)
        .text("CONVENIO", 9)
        .integer("DIASPROT")
        .text("IMPBOL", 50)
        .real("JUROS")
        .text("LOCALPG", 80)
        .real("MULTA")
        .text("NOME", 30)
        .boolean("PROTESTAR")
        .real("SEQ")
        .text("TDIAS", 1)
        .text("TIPOIMP", 1)
        .integer("ULTARQ")
        .text("VARIACAO", 3)
        .primaryKey({"CODIGO", "FILIAL"});

    // Bank accounts of the company.
    schema.table("CONTA")
        .text("CODIGO", 9)
        .text("NOME", 40)
        .text("NOMEAGE", 15)
        .text("NUMAGE", 5)
        .text("NUMBCO", 3)
        .primaryKey({"CODIGO"});

    // Receipts issued for payments received.
    schema.table("CTRREC")
        .integer("RECIBO")
        .text("CLIENTE", 8)
        .text("DESCRICAO", 70)
        .date("DTCAD")
        .date("DTCANC")
        .text("FILIAL", 3)
        .text("USCANC", 10)
        .text("USUARIO", 10)
        .currency("VALOR")
        .primaryKey({"RECIBO"})
        .index("CLIENTE", {"CLIENTE"});

    // Receivables and payables.
    colunasMovfin(schema.table("MOVFIN"), db::ColType::AutoInc)
        .primaryKey({"NREG"})
        .index("NPED", {"NPED"})
        .index("CLIFORN", {"CLIFORN", "TIPO"})
        .index("DTPGTO", {"DTPGTO"})
        .index("NORC", {"NORC"})
        .index("NSITE", {"NSITE"})
        .index("NROBANCO", {"NROBANCO"})
        .index("BANCO_NROBANCO", {"BANCO", "NROBANCO"})
        .index("NF_FILIAL", {"NF", "FILIAL"})
        .index("NDOCTO", {"NDOCTO"})
        // The highest group number, read for every group a boleto run makes.
        .index("GRUPO", {"GRUPO"})
        // The cash closing's rows of a register, and the day's movement of a branch
        // (holding what the daily summary sums, so a year is read from the index alone).
        .index("FECHA", {"FILIAL", "CAIXA", "NFECHA"})
        .index("DTLCTO", {"FILIAL", "DTLCTO", "DC", "BAIXA", "FPG", "VLPGTO"})
        // The receivables reports and the collection screens: a branch's instalments by
        // due or payment date and by write-off date, and a customer's open instalments.
        .index("FILIAL_DTPGTO", {"FILIAL", "DTPGTO"})
        .index("FILIAL_DTBAIXA", {"FILIAL", "DTBAIXA"})
        // The commissions on what was received in a period, of every branch, read from
        // the index alone.
        .index("DTBAIXA", {"DTBAIXA", "NPED", "CLIFORN", "COMISSAO", "VLPGTO", "FPG", "NOMINAL"})
        .index("CLIFORN_BAIXA", {"CLIFORN", "BAIXA"});

    // Bank return files applied: each file once, known by the digest of its bytes.
    schema.table("RETBANCO")
        .text("SHA256", 64)
        .text("ARQUIVO", 100)
        .text("CODIGO", 7)
        .dateTime("DATAHORA")
        .integer("LINHAS")
        .currency("TOTALPAGO")
        .text("USUARIO", 20)
        .primaryKey({"SHA256"});

    // Bank remittance files undone: each file once, known by the digest of its bytes.
    schema.table("CANCREM")
        .text("SHA256", 64)
        .text("ARQUIVO", 100)
        .text("CODIGO", 7)
        .dateTime("DATAHORA")
        .integer("LIMPOS")
        .text("USUARIO", 20)
        .primaryKey({"SHA256"});

    // Lines of receipts.
    schema.table("RECIBOS")
        .integer("NREG")
        .text("CLIENTE", 8)
        .text("DC", 1)
        .currency("DESCONTO")
        .date("DTCAD")
        .date("DTVENCTO")
        .text("FILIAL", 3)
        .currency("JUROS")
        .text("NDOCTO", 16)
        .integer("NF")
        .integer("NREG_FIN")
        .integer("RECIBO")
        .text("TIPO", 2)
        .currency("VALOR")
        .currency("VALORPG")
        .primaryKey({"NREG"})
        .index("RECIBO", {"RECIBO"});
}

} // namespace nvx::receivables
