/*
 * Holds the field lists of the print's datasets as constant tables and hands them out as views.
 * CamposDanfe picks a list by table number, while CamposEventos gives the event list through an
 * entry of its own, because that table is defined again whenever it is filled. Small helpers build
 * the entries, one for each kind of field, and only String fields carry a width. The arrays have
 * static storage, so a returned span stays valid for the whole run and its receiver frees nothing.
 */
#include "fiscal/printing/danfe/camposdanfe.h"

#include "fiscal/printing/danfe/tnvnfefrclass.h"

namespace nvx::danfe {

namespace {

using db::FieldType;

// Choose the width from the longest printed form, punctuation included, since the excess is cut: a
// CNPJ has 14 digits but takes 18 characters.
constexpr CampoDanfe T(const char* nome, int tamanho) { return {nome, FieldType::String, tamanho}; }
// Numbers have no width to be cut to, hence the 0; the value keeps its type instead of a fixed
// printed form.
constexpr CampoDanfe R(const char* nome) { return {nome, FieldType::Float, 0}; }
constexpr CampoDanfe I(const char* nome) { return {nome, FieldType::Integer, 0}; }

// NNF at 11 holds "000.001.234" and DEmi at 19 holds a date with its time as FormatoDataHora
// writes it, while DSaiEnt at 10 has room for the date alone.
constexpr CampoDanfe Identificacao[] = {
    T("Id", 44),      R("Versao"),        T("Chave", 60),    T("cUF", 2),     T("cNF", 9),      T("NatOp", 60),
    T("IndPag", 1),   T("Mod_", 2),       T("Serie", 3),     T("NNF", 11),    T("DEmi", 19),    T("DSaiEnt", 10),
    T("TpNF", 1),     T("CMunFG", 7),     T("TpImp", 1),     T("TpEmis", 1),  T("CDV", 1),      T("TpAmb", 1),
    T("FinNFe", 1),   T("ProcEmi", 1),    T("VerProc", 6),   T("HoraSaida", 10), T("MensagemFiscal", 200),
    T("URL", 1000),
};

// CEP at 9 and Fone at 17 match the longest results of MascaraCEP and MascaraFone, such as
// "01310-000" and "+55(11)98765-4321".
constexpr CampoDanfe Emitente[] = {
    T("CNPJ", 18),  T("XNome", 60), T("XFant", 60), T("XLgr", 60), T("Nro", 60),   T("XCpl", 60),
    T("XBairro", 60), T("CMun", 7), T("XMun", 60),  T("UF", 2),    T("CEP", 9),    T("CPais", 4),
    T("XPais", 60), T("Fone", 17),  T("IE", 15),    T("IM", 15),   T("IEST", 15),  T("CRT", 1),
    T("DESCR_CST", 30), T("DADOS_ENDERECO", 1000),
};

// CNPJCPF takes either registration, 18 characters for a CNPJ or 14 for a CPF, so a width of 20
// cuts neither.
constexpr CampoDanfe Destinatario[] = {
    T("CNPJCPF", 20), T("XNome", 60), T("XLgr", 60), T("Nro", 60),   T("XCpl", 60),  T("XBairro", 60),
    T("CMun", 7),     T("XMun", 60),  T("UF", 2),    T("CEP", 9),    T("CPais", 4),  T("XPais", 60),
    T("Fone", 17),    T("IE", 18),    T("Consumidor", 400),
};

// The pick-up and the delivery place.
constexpr CampoDanfe Local[] = {
    T("CNPJ", 18), T("XLgr", 60), T("Nro", 60),   T("XCpl", 60), T("XBairro", 60), T("CMun", 7),
    T("XMun", 60), T("UF", 2),    T("XNome", 60), T("CEP", 9),   T("CPais", 4),    T("XPais", 60),
    T("Fone", 17), T("IE", 15),
};

constexpr CampoDanfe DadosProdutos[] = {
    T("CProd", 60),      T("cEAN", 60),      T("XProd", 120),      T("infAdProd", 1000), T("NCM", 9),
    T("EXTIPI", 8),      T("genero", 8),     T("CFOP", 4),         T("UCom", 6),         R("QCom"),
    R("VUnCom"),         T("VProd", 18),     T("cEANTrib", 60),    T("UTrib", 6),        R("QTrib"),
    R("vUnTrib"),        T("vFrete", 18),    T("vOutro", 18),      T("vSeg", 18),        T("vDesc", 18),
    T("ORIGEM", 1),      T("CST", 3),        T("vBC", 18),         T("pICMS", 18),       T("vICMS", 18),
    T("vIPI", 18),       T("vIPIDevol", 18), T("pIPI", 18),        T("VTotTrib", 18),    T("ChaveNFe", 50),
    T("vISSQN", 18),     T("vBcISSQN", 18),  T("vBcST", 18),       T("pMVAST", 18),      T("pICMSST", 18),
    T("vICMSST", 18),    T("DescricaoProduto", 2000), T("Unidade", 14), T("Quantidade", 50),
    T("ValorUnitario", 50), T("ValorLiquido", 18), T("ValorAcrescimos", 18), T("ValorDescontos", 18),
};

// Unlike the product amounts, these totals are numbers, so no width can cut them; VTribFonte is
// the one text.
constexpr CampoDanfe CalculoImposto[] = {
    R("VBC"),      R("VICMS"),      R("VBCST"),      R("VST"),     R("VProd"),     R("VFrete"),
    R("VSeg"),     R("VDesc"),      R("vICMSDeson"), R("VII"),     R("VIPI"),      R("VPIS"),
    R("VCOFINS"),  R("VOutro"),     R("VNF"),        R("VTotTrib"), R("VTribPerc"), T("VTribFonte", 100),
    R("vTotPago"), R("vTroco"),     R("ValorApagar"), R("VFCP"),   R("VFCPST"),    R("VFCPSTRet"),
    R("VIPIDevol"),
};

// vBC is a number here but a text in DadosProdutos, so the shared name does not mean a shared
// type.
constexpr CampoDanfe ISSQN[] = {R("vSERV"), R("vBC"), R("vISS"), R("vDescIncond"), R("vISSRet")};

constexpr CampoDanfe Transportador[] = {
    T("ModFrete", 20), T("CNPJCPF", 18), T("XNome", 60), T("IE", 15), T("XEnder", 60), T("XMun", 60), T("UF", 2),
};

constexpr CampoDanfe Veiculo[] = {T("PLACA", 8), T("UF", 2), T("RNTC", 20)};

// The quantity and the two weights are numbers, while NVol is a text and may hold more than
// digits.
constexpr CampoDanfe Volumes[] = {R("QVol"), T("Esp", 60), T("Marca", 60), T("NVol", 60), R("PesoL"), R("PesoB")};

constexpr CampoDanfe Fatura[] = {
    I("iForma"), T("Pagamento", 20), T("nFat", 60), R("vOrig"), R("vDesc"), R("vLiq"),
};

// DVenc is exactly as long as the result of FormatoData. ChaveNFe has the same name and width as
// in DadosProdutos, so a key is kept alike in both tables.
constexpr CampoDanfe Duplicatas[] = {T("NDup", 60), T("DVenc", 10), R("VDup"), T("ChaveNFe", 50)};

constexpr CampoDanfe Pagamento[] = {
    T("tPag", 50), R("vPag"), R("vTroco"), T("CNPJ", 50), T("tBand", 50), T("cAut", 20),
};

// Text past 6900 characters is cut from OBS, unlike the memo Mensagem0, which takes whatever
// length comes.
constexpr CampoDanfe InformacoesAdicionais[] = {T("OBS", 6900), I("LinhasOBS"), T("MensagemSEFAZ", 200)};

// Mensagem0 holds the status message and the watermark message, whatever
// their length: it is a memo, never cut.
constexpr CampoDanfe Parametros[] = {
    T("poscanhoto", 1),
    T("ResumoCanhoto", 200),
    {"Mensagem0", FieldType::Memo, 0},
    T("Imagem", 256),
    T("Sistema", 300),
    T("Usuario", 60),
    T("Fax", 60),
    T("Site", 60),
    T("Email", 60),
    T("Desconto", 60),
    T("TotalLiquido", 60),
    T("ChaveAcesso_Descricao", 90),
    T("Contingencia_ID", 36),
    T("Contingencia_Descricao", 60),
    T("Contingencia_Valor", 60),
    I("LinhasPorPagina"),
    T("LogoExpandido", 1),
    T("DESCR_CST", 30),
    T("ConsultaAutenticidade", 300),
    T("sDisplayFormat", 25),
    I("iFormato"),
    I("Casas_qCom"),
    I("Casas_vUnCom"),
    T("Mask_qCom", 30),
    T("Mask_vUnCom", 30),
    {"LogoCarregado", FieldType::Blob, 0},
    {"QrCodeCarregado", FieldType::Blob, 0},
    T("QrCodeLateral", 1),
    T("ImprimeEm1Linha", 1),
    T("ImprimeEmDuasLinhas", 1),
    T("DescricaoViaEstabelec", 30),
    I("QtdeItens"),
    T("ExpandirDadosAdicionaisAuto", 1),
    I("ImprimeDescAcrescItem"),
    T("nProt", 30),
    {"dhRecbto", FieldType::DateTime, 0},
    T("poscanhotolayout", 1),
};

// The texts of the event kept whole, as the definitions show them in memos.
constexpr CampoDanfe M(const char* nome) { return {nome, FieldType::Memo, 0}; }
// The value stays a date and time, unlike DEmi, which is stored as a text already laid out.
constexpr CampoDanfe D(const char* nome) { return {nome, FieldType::DateTime, 0}; }

// Barras has room for the bare 44 digits of an access key, and ChaveAcesso for the same key in
// groups of four: 44 digits and 10 blanks make 54.
constexpr CampoDanfe Eventos[] = {
    T("DescricaoTipoEvento", 150), T("Modelo", 2),     T("Serie", 3),          T("Numero", 9),
    T("MesAno", 5),                T("Barras", 44),    T("ChaveAcesso", 60),   I("cOrgao"),
    T("tpAmb", 100),               D("dhEvento"),      T("TipoEvento", 6),     T("DescEvento", 100),
    I("nSeqEvento"),               T("versaoEvento", 10), I("cStat"),          T("xMotivo", 100),
    T("nProt", 20),                D("dhRegEvento"),   M("xJust"),             M("xCondUso"),
    M("xCorrecao"),
};

} // namespace

std::span<const CampoDanfe> CamposEventos()
{
    return Eventos;
}

// The table comes as a plain int, so a number outside the enumeration is possible and ends in the
// default branch.
std::span<const CampoDanfe> CamposDanfe(int tabela)
{
    using F = TNvNFeFRClass;
    switch (tabela) {
    case F::Identificacao: return Identificacao;
    case F::Emitente: return Emitente;
    case F::Destinatario: return Destinatario;
    // Both places share one list, so a field added for one appears in the other as well.
    case F::LocalRetirada:
    case F::LocalEntrega: return Local;
    case F::DadosProdutos: return DadosProdutos;
    case F::CalculoImposto: return CalculoImposto;
    case F::ISSQN: return ISSQN;
    case F::Transportador: return Transportador;
    case F::Veiculo: return Veiculo;
    case F::Volumes: return Volumes;
    case F::Fatura: return Fatura;
    case F::Duplicatas: return Duplicatas;
    case F::Pagamento: return Pagamento;
    case F::InformacoesAdicionais: return InformacoesAdicionais;
    case F::Parametros: return Parametros;
    // The caller gets an empty span rather than an error, so a table added to the enumeration
    // without a case here silently has no fields.
    default: return {};
    }
}

} // namespace nvx::danfe
