// Runs inline in the head before the first paint, so a stored text size
// applies without a flash of the default size.
export const TEXT_SIZE_SCRIPT =
  '(function(){try{var s=window.localStorage.getItem("druvo_text_size");' +
  'var r=document.documentElement;' +
  'if(s==="large"){r.style.fontSize="135%"}else if(s==="xlarge"){r.style.fontSize="170%"}' +
  "}catch(e){}})();";
