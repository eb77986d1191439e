// Every element the page finds by a selector is an HTML or an SVG element, each with a dataset
// and focus(): so is any Element here.
interface Element extends HTMLOrSVGElement {}
