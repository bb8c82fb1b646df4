/*
 * Holds the catalogue of user rights as constant tables and answers questions about it. One table
 * describes the check boxes, a second says which columns each group check box carries along, and
 * two short lists name columns that have no check box. The functions read these tables without
 * changing them: the page list and the full column list are derived from them, so a new right is
 * added in the tables and not in the functions. The tables are tied together only by the text of
 * the column names, so a name has to be spelled alike wherever it occurs.
 */
#include "core/admin/direitosusuario.h"

#include <QHash>

namespace nvx::core {

namespace {

// Row order matters, since the span hands the rows out as they stand and both paginasDeDireitos
// and colunasDeDireito keep the order of first appearance. A row marked as a group also needs an
// entry in `Grupos` under the same column, or subDireitos returns an empty list for it. BOL stands
// here twice, under Adm/Financeiro and under Utilitários: two captions for one stored column, so
// either box concerns the same right. DIRAUTORAIS is the one row flagged hidden, yet it is still a
// member of ADMFIN and still counts as a column.
const Direito Direitos[] = {
    {"VENDAS", "Vendas", "Vendas", true, false},
    {"PESQ", "Pesquisa", "Vendas", false, false},
    {"VCLI", "Venda", "Vendas", false, false},
    {"EXAME", "Exame/Consign", "Vendas", false, false},
    {"DVENDA", "Devolução Venda", "Vendas", false, false},
    {"DEXAME", "Devolução Exame", "Vendas", false, false},
    {"RESERVA", "Reservas", "Vendas", false, false},
    {"ORC", "Orçamentos", "Vendas", false, false},
    {"EXPED", "Expedição", "Vendas", false, false},
    {"VDEXA", "Venda Exame/Csg", "Vendas", false, false},
    {"VDEF", "Entrega Futura", "Vendas", false, false},
    {"TROCAPROD", "Dev Consumidor/Troca ", "Vendas", false, false},
    {"RETSIMBCSG", "Dev Simbólica Exame/Consignação", "Vendas", false, false},
    {"LISTA", "Lista Escolar", "Vendas", false, false},
    {"VD_DEV", "Devolução/Troca", "Vendas", true, false},
    {"COMPRAS", "Compras", "Compras", true, false},
    {"COMPRA", "Compra", "Compras", false, false},
    {"CSG", "Consignação", "Compras", false, false},
    {"CCSG", "Acerto/Compra Consignação", "Compras", false, false},
    {"DCSG", "Dev. Consignação", "Compras", false, false},
    {"DCOMPRA", "Devolução de Compra", "Compras", false, false},
    {"PEDFF", "Pedido ao Fornecedor", "Compras", false, false},
    {"ETIQ", "Etiquetas", "Compras", false, false},
    {"LOCLV", "Localização de Produtos", "Compras", false, false},
    {"CONGR", "Congressos/Eventos", "Cgr/Eventos", true, false},
    {"ENVCGR", "Envio Produtos", "Cgr/Eventos", false, false},
    {"RETCGR", "Retorno Produtos", "Cgr/Eventos", false, false},
    {"VDCGR", "Vendas em Congresso", "Cgr/Eventos", false, false},
    {"AUDCGR", "Auditoria", "Cgr/Eventos", false, false},
    {"MOVCGR", "Mov Diário Caixa", "Cgr/Eventos", false, false},
    {"ETIQCGR", "Etiquetas", "Cgr/Eventos", false, false},
    {"LPCGR", "Lista de Preços", "Cgr/Eventos", false, false},
    {"LVCGR", "Produtos em Congresso", "Cgr/Eventos", false, false},
    {"IMPCGR", "Importação Vendas", "Cgr/Eventos", false, false},
    {"EXPCGR", "Exportação Estoque/Dados", "Cgr/Eventos", false, false},
    {"AVCGR", "Análise de Vendas", "Cgr/Eventos", false, false},
    {"RCGREV", "Resumo Diário Caixa", "Cgr/Eventos", false, false},
    {"CUPOMCGR", "Cupom/NF Posterior", "Cgr/Eventos", false, false},
    {"CGR_CX", "Caixa", "Cgr/Eventos", true, false},
    {"ADMFIN", "Adm/Financeiro", "Adm/Financeiro", true, false},
    {"FIN", "Rotinas Financeiras", "Adm/Financeiro", false, false},
    {"DOLAR", "Tabela de Moedas", "Adm/Financeiro", false, false},
    {"ALTVENDA", "Altera Forma Rec/Pagto", "Adm/Financeiro", false, false},
    {"AJEST", "Ajuste de Estoque", "Adm/Financeiro", false, false},
    {"CANCNF", "Cancela NF/Pedido", "Adm/Financeiro", false, false},
    {"OES", "Outras Operações", "Adm/Financeiro", false, false},
    {"BOL", "Boleto Bancário", "Adm/Financeiro", false, false},
    {"NFP", "Nota Fiscal Posterior", "Adm/Financeiro", false, false},
    {"INVOICE", "Invoices", "Adm/Financeiro", false, false},
    {"NFE", "Doctos Fiscais Eletrônicos", "Adm/Financeiro", false, false},
    {"IMPCHAVE", "Importa Chave NFe", "Adm/Financeiro", false, false},
    {"ROTCX", "Rotinas de Caixa", "Adm/Financeiro", false, false},
    {"RENEG", "Renegociação", "Adm/Financeiro", false, false},
    {"DIRAUTORAIS", "Direitos Autorais", "Adm/Financeiro", false, true},
    {"CADASTROS", "Cadastros", "Cadastros", true, false},
    {"CADLIV", "Livros", "Cadastros", false, false},
    {"CADCLI", "Clientes", "Cadastros", false, false},
    {"CADFORN", "Fornecedores", "Cadastros", false, false},
    {"STATUS", "Status", "Cadastros", false, false},
    {"ESPEC", "Especialidades", "Cadastros", false, false},
    {"FPGTO", "Forma de Pagto", "Cadastros", false, false},
    {"TRANSP", "Transportadoras", "Cadastros", false, false},
    {"ICMS", "ICMS", "Cadastros", false, false},
    {"VENDEDORES", "Vendedores", "Cadastros", false, false},
    {"BANCOS", "Bancos", "Cadastros", false, false},
    {"EDITACLI", "Clientes Alt/Exclusão", "Cadastros", false, false},
    {"TIPO_CLIENTE", "Tipo de Cliente", "Cadastros", false, false},
    {"TIPO_PRODUTO", "Tipo de Produto", "Cadastros", false, false},
    {"EDITAFOR", "Fornec Alt/Exclusão", "Cadastros", false, false},
    {"FERIADOS", "Feriados", "Cadastros", false, false},
    {"CADSECAO", "Seção", "Cadastros", false, false},
    {"SERIE", "Séries/Turmas", "Cadastros", false, false},
    {"CONTAS", "Conta Corrente", "Cadastros", false, false},
    {"LV_ATIVO", "Prod Ativo/Inativo", "Cadastros", false, false},
    {"FCX", "Movimento de Caixa", "Rel 1", true, false},
    {"RESD", "Fechamento de Caixa", "Rel 1", false, false},
    {"MOVD", "Movimento Diário", "Rel 1", false, false},
    {"SANGRIA", "Mapa de Vendas", "Rel 1", false, false},
    {"COBR", "Cobrança", "Rel 1", true, false},
    {"CREC", "Contas a Receber", "Rel 1", false, false},
    {"CARTA", "Carta Cobrança", "Rel 1", false, false},
    {"SDOCLI", "Saldo por Cliente", "Rel 1", false, false},
    {"ANALISECP", "Análise Compras", "Rel 1", true, false},
    {"LISTAED", "Lista de Ed/Fornec", "Rel 1", false, false},
    {"DIFPED", "Dif Ped x Rec", "Rel 1", false, false},
    {"ESTOQUE", "Estoque", "Rel 2", true, false},
    {"ESTPOS", "Posição de Estoque", "Rel 2", false, false},
    {"ESTNEG", "Estoque Negativo", "Rel 2", false, false},
    {"ESTAJ", "Ajustes Efetuados", "Rel 2", false, false},
    {"FICHALV", "Hist/Ficha de Produto", "Rel 2", false, false},
    {"FICHACLI", "Hist/Ficha de Cliente", "Rel 2", false, false},
    {"LVEXAME", "Produtos em Exame", "Rel 2", false, false},
    {"LVRES", "Prod Reservados", "Rel 2", false, false},
    {"LVPED", "Prod Pedidos", "Rel 2", false, false},
    {"LVCSG", "Prod Consignados", "Rel 2", false, false},
    {"LISTLV", "Listagem de Produtos", "Rel 2", false, false},
    {"CAD", "Cadastros", "Rel 2", false, false},
    {"NF", "Nota Fiscal/Ped", "Rel 2", false, false},
    {"MALADIR", "Mala Direta", "Rel 2", false, false},
    {"LPREST", "Lista Pr Estoque", "Rel 2", false, false},
    {"NOVOS", "Novidades", "Rel 2", false, false},
    {"MOVEST", "Movimentação Estoque", "Rel 2", false, false},
    {"INVENT", "Inventário", "Rel 2", false, false},
    {"RELDIV", "Diversos", "Rel 2", true, false},
    {"CONSORC", "Prod Orçados", "Rel 2", false, false},
    {"INVCLI", "Inventário Exame/Congr", "Rel 2", false, false},
    {"ESTMIN", "Estoque Mínimo", "Rel 2", false, false},
    {"ESTPROM", "Produtos em Promoção", "Rel 2", false, false},
    {"FICHAFF", "Hist/Ficha Fornecedor", "Rel 2", false, false},
    {"RELFISC", "Relatórios Fiscais", "Rel 2", false, false},
    {"ESTDISP", "Estoque Disponível ", "Rel 2", false, false},
    {"ENVESTOQUE", "Envelhecimento", "Rel 2", false, false},
    {"AUDITORIA", "Auditoria", "Rel 2", false, false},
    {"ANALISE", "Análise de Vendas", "Rel 3", true, false},
    {"AVPER", "Vendas por Período", "Rel 3", false, false},
    {"AVPROD", "Vendas por Produto", "Rel 3", false, false},
    {"AVRANKING", "Ranking por Produto", "Rel 3", false, false},
    {"AVCOMISS", "Comissão por Vendedor", "Rel 3", false, false},
    {"AVRES", "Resumo das Comissões", "Rel 3", false, false},
    {"AVFPG", "Vendas p/Forma de Pagto", "Rel 3", false, false},
    {"RVCLI", "Ranking por Cliente", "Rel 3", false, false},
    {"HISTLV", "Histórico Produto", "Rel 3", false, false},
    {"HISTCLI", "Histórico Cliente", "Rel 3", false, false},
    {"VENDASCLI", "Vendas por Cliente", "Rel 3", false, false},
    {"HISTVD", "Histórico Vendas", "Rel 3", false, false},
    {"CPVD", "Compra x Venda", "Rel 3", false, false},
    {"RELMARGEM", "Margem Bruta", "Rel 3", false, false},
    {"AVVEND", "Vendas por Vendedor", "Rel 3", false, false},
    {"RANKED", "Ranking por Editora", "Rel 3", false, false},
    {"CLIPVEND", "Clientes por Vendedor", "Rel 3", false, false},
    {"VENDASPAIS", "Vendas por País de Origem", "Rel 3", false, false},
    {"VDSECAO", "Vendas por Seção", "Rel 3", false, false},
    {"VDESCOLA", "Vendas por Escola", "Rel 3", false, false},
    {"REL_RK", "Ranking", "Rel 3", true, false},
    {"REL_HIST", "Histórico de Vendas", "Rel 3", true, false},
    {"REL_COMISS", "Comissão Vendas", "Rel 3", true, false},
    {"UTIL", "Utilitários", "Utilitários", true, false},
    {"USUARIO", "Usuários", "Utilitários", false, false},
    {"NSENHA", "Senha", "Utilitários", false, false},
    {"PARAM", "Parâmetros Empresa", "Utilitários", false, false},
    {"CONFIGNF", "Configuração NF", "Utilitários", false, false},
    {"SQL_", "Rotinas de Suporte", "Utilitários", false, false},
    {"BOL", "Configuração Boletos", "Utilitários", false, false},
    {"IMPAUT", "Atualização Cad Livros", "Utilitários", false, false},
    {"EXPEXCEL", "Exportação Excel", "Utilitários", false, false},
    {"BALANCO", "Balanço", "Utilitários", false, false},
    {"PERFIL", "Perfil do Usuário", "Utilitários", false, false},
    {"TROCAVD", "Troca de Vendedor", "Utilitários", false, false},
    {"BKP", "Backup", "Utilitários", false, false},
    {"TRAVAFISCAL", "Trava Fiscal", "Utilitários", false, false},
    {"ATUALIZAPRORC", "Atualiza Pr Orçamentos", "Utilitários", false, false},
    {"IMPNVPLUS", "Atualização de Versão", "Utilitários", false, false},
    {"PARAM_MAQUINA", "Parâmetros Máquina", "Utilitários", false, false},
    {"DUPL", "Duplicidades", "Utilitários", false, false},
    {"CREDIARIO", "Crediário", "Crediário", true, false},
    {"RETCOBCRED", "Retorno Cobrança", "Crediário", false, false},
    {"REMCOBCRED", "Remessa Cobrança", "Crediário", false, false},
    {"RETBOLCRED", "Retorno de Boletos", "Crediário", false, false},
    {"REMBOLCRED", "Remessa de boletos", "Crediário", false, false},
    {"VENDCRED", "Venda/Cadastro de Clientes", "Crediário", false, false},
    {"RELCOMISSCRED", "Comissão Vendedor", "Crediário", false, false},
    {"RELESCCRED", "Relatório por escola", "Crediário", false, false},
    {"MALACRED", "Mala Direta - Clientes em Dia", "Crediário", false, false},
    {"DOACAOCRED", "Doação por Vendedor", "Crediário", false, false},
    {"COBRANCA", "Cobrança", "Crediário", false, false},
    {"CRED_RECEB", "Recebimentos", "Crediário", false, false},
    {"TRANSFIL", "Filiais", "Filiais", true, false},
    {"ITPENDFIL", "Itens sem pedido", "Filiais", false, false},
    {"CADPEDFIL", "Cadastro de Pedidos", "Filiais", false, false},
    {"TRANSFE", "Entrada", "Filiais", false, false},
    {"TRANSFS", "Saída", "Filiais", false, false},
    {"IMPFIL", "Importação Ped/Produtos", "Filiais", false, false},
    {"BXFIL", "Bx/Cancelamento Pendências", "Filiais", false, false},
    {"PENDFIL", "Pendências Filiais", "Filiais", false, false},
    {"CADFIL", "Cadastro de Filiais", "Filiais", false, false},
    {"EDITAFIL", "Filiais Alt/Exclusão", "Filiais", false, false},
    {"FIL_PEND", "Pedidos a Filial", "Filiais", true, false},
    {"DEPFECHADO", "Depósito/Fulfillment", "Filiais", false, false},
    {"INTSITE", "Integração com Site", "Site", false, false},
    {"SITE", "Site", "Site", true, false},
    {"ORCSITE", "Orçamentos", "Site", false, false},
    {"ATORCSITE", "Atendimento de Orçamentos", "Site", false, false},
    {"BXRECSITE", "Autorização/Conf Recebimento", "Site", false, false},
    {"PENDSITE", "Pendências", "Site", false, false},
    {"TROCAFPG", "Troca Forma Pagto", "Site", false, false},
    {"ALTSITE", "Alteração Pedidos", "Site", false, false},
    {"EVIRTUAL", "Estante Virtual", "Site", false, false},
    {"FINSITE", "Envio/Entrega", "Site", false, false},
};

// Links a group column to the columns that follow it. A table apart from Direito can express what
// the check box rows cannot: a group may carry columns without a check box, such as REMEF under
// VENDAS, and a column may belong to two groups, as BOL does to ADMFIN and UTIL.
struct Grupo {
    const char* grupo;
    // Column names parted by exactly one space, with none at either end: the split keeps empty
    // parts, so two spaces between CREC and CARTA would yield an empty name between them. Plain
    // ASCII, as it is read as Latin-1.
    const char* membros;
};

// The screen page does not decide the group: VENDAS and VD_DEV both sit on the page Vendas, but
// DVENDA, DEXAME, TROCAPROD and RETSIMBCSG follow VD_DEV alone. In the same way RCGREV and MOVCGR
// follow CGR_CX and not CONGR. Switching a whole page therefore takes one lookup per group on it.
// A member without a row in `Direitos` must also be named in `SoPorGrupo`; otherwise
// colunasDeDireito omits it, although subDireitos still returns it.
const Grupo Grupos[] = {
    {"VENDAS", "PESQ VCLI EXAME RESERVA ORC VDEF REMEF VDEXA EXPED LISTA"},
    {"VD_DEV", "DVENDA DEXAME TROCAPROD RETSIMBCSG"},
    {"COMPRAS", "COMPRA CSG CCSG CAUTOR DCSG DCOMPRA PEDFF ETIQ LOCLV"},
    {"CONGR", "ENVCGR RETCGR VDCGR AUDCGR NFPCGR LPCGR ETIQCGR LVCGR AVCGR IMPCGR IMPDCGR EXPCGR EXPVDCG ZERACGR CUPOMCGR"},
    {"CGR_CX", "RCGREV MOVCGR"},
    {"ADMFIN", "FIN DOLAR ALTVENDA CANCNF ECF BOL NFP TROCANF INVOICE AJEST NFE OES RENEG ROTCX DIRAUTORAIS"},
    {"CADASTROS", "CADLIV CADCLI CADFORN STATUS ESPEC CATEG FPGTO TRANSP ICMS VENDEDORES CONTAS BANCOS TIPO_CLIENTE TIPO_PRODUTO EDITACLI EDITAFOR FERIADOS CADSECAO SERIE LV_ATIVO"},
    {"FCX", "RESD MOVD SANGRIA"},
    {"COBR", "CREC CARTA SDOCLI"},
    {"ANALISECP", "LISTAED DIFPED"},
    {"ESTOQUE", "ESTPOS ESTNEG ESTAJ LPREST MOVEST INVENT INVCLI ESTMIN ESTPROM ESTDISP ENVESTOQUE"},
    {"RELDIV", "FICHALV FICHACLI NOVOS LVEXAME LVRES LISTLV CAD NF MALADIR LVCSG LVPED CONSORC FICHAFF RELFISC AUDITORIA"},
    {"ANALISE", "AVPER AVPROD AVFPG VENDASCLI VENDASPAIS VDSECAO VDESCOLA"},
    {"REL_RK", "AVRANKING RVCLI RANKED"},
    {"REL_HIST", "HISTCLI HISTLV HISTVD"},
    {"REL_COMISS", "AVCOMISS AVVEND AVRES CLIPVEND"},
    {"UTIL", "USUARIO NSENHA PARAM CONFIGNF IMPNVPLUS IMPAUT SQL_ BOL EXPEXCEL TROCAVD ATUALIZAPRORC BALANCO PERFIL BKP TRAVAFISCAL DUPL PARAM_MAQUINA"},
    {"CREDIARIO", "VENDCRED REMBOLCRED RETBOLCRED REMCOBCRED RETCOBCRED RELCOMISSCRED RELESCCRED MALACRED DOACAOCRED COBRANCA CRED_RECEB"},
    {"TRANSFIL", "TRANSFE TRANSFS IMPFIL IMPNVB IMPEST EXPDADOS EXPEST SINCR CADFIL EDITAFIL DEPFECHADO"},
    {"FIL_PEND", "ITPENDFIL CADPEDFIL BXFIL PENDFIL"},
    {"SITE", "ORCSITE BXRECSITE ATORCSITE PENDSITE INTSITE ESTORNO TROCAFPG ALTSITE EVIRTUAL FINSITE"},

};

// Set only through a group check box.
const char* const SoPorGrupo[] = {"REMEF", "CAUTOR", "ECF", "TROCANF", "CATEG", "NFPCGR", "IMPDCGR", "EXPVDCG",
                                  "ZERACGR", "IMPNVB", "IMPEST", "EXPDADOS", "EXPEST", "SINCR", "ESTORNO"};
// Never set by the screen: they keep their stored value and travel with a copy.
const char* const NuncaDefinidos[] = {"CADP", "CONSREL", "ESTDT", "LISTESP", "LISTEDITORA", "RESTSD", "SETBOL",
                                      "SSL", "NVCASH"};

} // namespace

// The span points straight at the static table, so nothing is copied and it stays valid for the
// whole run. Its length comes from the array itself, so added rows are picked up without a count
// to maintain. The strings are raw pointers: titulo and pagina need decoding as UTF-8.
std::span<const Direito> direitosDasPaginas()
{
    return Direitos;
}

// Derives the pages from the check box rows instead of a list of their own. A page takes the
// position of its first row, whatever that row is: Site enters through INTSITE, before the group
// row SITE. The text is the page's identity, so a differing spelling in one row would make an
// additional page.
QStringList paginasDeDireitos()
{
    QStringList r;
    for (const Direito& d : Direitos) {
        // UTF-8 decoding is needed here, unlike for column names: the "á" of "Crediário" takes two
        // bytes and would turn into two wrong characters if read as Latin-1.
        const QString p = QString::fromUtf8(d.pagina);
        if (!r.contains(p))
            r << p;
    }
    return r;
}

// Looks the group up, case included, and splits its member text into a new list, so the caller may
// alter the result freely. subDireitos("COBR") gives CREC, CARTA, SDOCLI in that order;
// subDireitos("CREC") gives an empty list, because CREC is a member and not a group. The group's
// own column is not in the result, so a caller that stores the family has to handle it as well.
QStringList subDireitos(const QString& grupo)
{
    for (const Grupo& g : Grupos) {
        if (grupo == QLatin1String(g.grupo))
            return QString::fromLatin1(g.membros).split(QLatin1Char(' '));
    }
    return {};
}

// Merges the column sources into one list without repeats, in a fixed order: the two record page
// columns, the check box columns in table order, those set through a group, then those kept as
// stored. The result is a reference to one shared list, which callers read but must copy before
// changing.
const QStringList& colunasDeDireito()
{
    // Built once, on the first call, and kept until the program ends; the language guarantees that
    // concurrent first calls wait for that one construction. Later calls only return the
    // reference.
    static const QStringList colunas = [] {
        // These two have no row in `Direitos`, so they have to be seeded by hand to be part of the
        // list.
        QStringList r{QStringLiteral("ADMIN"), QStringLiteral("ACESSO_MULTIFILIAL")};
        const auto junta = [&r](const char* c) {
            const QString s = QString::fromLatin1(c);
            // The check is what keeps BOL single: its second check box row, under Utilitários,
            // finds the name already present and is skipped. A caller composing a column list from
            // the result would otherwise name the column twice.
            if (!r.contains(s))
                r << s;
        };
        for (const Direito& d : Direitos)
            junta(d.coluna);
        for (const char* c : SoPorGrupo)
            junta(c);
        // These columns have neither a check box nor a group, so this loop is the only way they
        // reach the result; without it a copy made from the list would leave them out.
        for (const char* c : NuncaDefinidos)
            junta(c);
        return r;
    }();
    return colunas;
}

} // namespace nvx::core
