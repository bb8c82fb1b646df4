/*
 * Names the choices that a title and a remittance carry. The values are implicit and count from 0,
 * so a new enumerator placed before others shifts the ordinals of those after it.
 */
#pragma once
// The enumerations of the remittance component; the writers switch on their ordinals.

namespace nvx::cobranca {

enum TTipoInscricao { tiPessoaFisica, tiPessoaJuridica, tiOutro };

// Yes comes first: adSim is 0 and adNao is 1, the reverse of a boolean.
enum TAceiteDocumento { adSim, adNao };

enum TEmissaoBoleto { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };

enum TLayoutArquivo { laCNAB240, laCNAB400, laOutro };

// TcbCobranca::GerarRemessa keeps tmRemessa and tmRemessaTeste, and replaces the others with
// tmRemessa.
enum TTipoMovimento { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };

// What a remittance asks the bank to do with a title.
enum TTipoOcorrencia {
    toRemessaRegistrar,
    toRemessaBaixar,
    toRemessaDebitarEmConta,
    toRemessaConcederAbatimento,
    toRemessaCancelarAbatimento,
    toRemessaConcederDesconto,
    toRemessaCancelarDesconto,
    toRemessaAlterarVencimento,
    toRemessaProtestar,
    toRemessaCancelarInstrucaoProtesto,
    toRemessaDispensarJuros,
    toRemessaAlterarNomeEnderecoSacado,
    toRemessaAlterarNumeroControle,
    toRemessaOutrasOcorrencias
};

// The ordinal is not the code in the file: the tests expect bank 341 to write edRecibo (27) as
// "05" and edFatura (14) as "99".
enum TEspecieDocumento {
    edAluguel,
    edApoliceSeguro,
    edCheque,
    edContrato,
    edContribuicaoConfederativa,
    edCosseguros,
    edDividaAtivaEstado,
    edDividaAtivaMunicipio,
    edDividaAtivaUniao,
    edDuplicataMercantil,
    edDuplicataMercantialIndicacao,
    edDuplicataRural,
    edDuplicataServico,
    edDuplicataServicoIndicacao,
    edFatura,
    edLetraCambio,
    edMensalidadeEscolar,
    edNotaCreditoComercial,
    edNotaCreditoExportacao,
    edNotaCreditoIndustrial,
    edNotaCreditoRural,
    edNotaDebito,
    edNotaPromissoria,
    edNotaPromissoriaRural,
    edNotaSeguro,
    edOutros,
    edParcelaConsorcio,
    edRecibo,
    edTriplicataMercantil,
    edTriplicataServico,
    edWarrant
};

} // namespace nvx::cobranca
